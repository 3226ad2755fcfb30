// The records of the project and recents files as .NET declares them, and a small driver
// around BinaryFormatter for the interop tests and the side-by-side benchmark. Compiled
// into an assembly named Voxelwright, so that its library display name is the editor's
// default one.
//
//   Voxelwright.exe copy-project IN OUT       deserialize IN, serialize it again to OUT
//   Voxelwright.exe copy-recents IN OUT
//   Voxelwright.exe dump-project IN DUMP      write the values of IN as text
//   Voxelwright.exe dump-recents IN DUMP
//   Voxelwright.exe gen-project OUT DUMP      serialize a fixed graph, and its values
//   Voxelwright.exe gen-recents OUT DUMP
//   Voxelwright.exe fresh-recents OUT         ten empty entries sharing one empty string
//   Voxelwright.exe copy-units IN OUT         a unit project, deserialized and serialized again
//   Voxelwright.exe gen-units OUT             a fixed unit project
//   Voxelwright.exe box OUT                   a 100x100x100 box in 512 chunks of 14
//   Voxelwright.exe time IN REPEATS           best times of Deserialize and Serialize, ms
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[Serializable]
public struct VoxelData {
  public float x, y, z, r, g, b;
  public VoxelData(float x, float y, float z, float r, float g, float b) {
    this.x = x; this.y = y; this.z = z; this.r = r; this.g = g; this.b = b;
  }
}

[Serializable]
public struct ChunkData {
  public VoxelData[] voxels;
  public float x, y, z;
  public bool isEmpty;
}

[Serializable]
public struct PaletteData {
  public float[] r, g, b;
}

public class MeshBuilder {
  [Serializable]
  public class ProjectData {
    public ChunkData[] chunks;
    public PaletteData palette;
  }
}

// The unit editor's project records.
[Serializable]
public class Unit {
  public float[] position, color;
  public Unit(float x, float y, float z, float r, float g, float b) {
    position = new float[] { x, y, z };
    color = new float[] { r, g, b };
  }
}

[Serializable]
public class Data {
  public Unit[] units;
}

[Serializable]
public class ProjectInfo {
  public string name, path, date;
  public int voxels;
  public ProjectInfo(string name, string path, string date, int voxels) {
    this.name = name; this.path = path; this.date = date; this.voxels = voxels;
  }
}

public static class Program {
  static object Load(string path) {
    using (var s = File.OpenRead(path)) return new BinaryFormatter().Deserialize(s);
  }
  static void Save(string path, object graph) {
    using (var s = File.Create(path)) new BinaryFormatter().Serialize(s, graph);
  }
  static void Text(string path, string text) { File.WriteAllText(path, text, new UTF8Encoding(false)); }

  static string Hex(float f) { return BitConverter.ToInt32(BitConverter.GetBytes(f), 0).ToString("x8"); }
  static string Floats(float[] a) {
    if (a == null) return "null";
    var sb = new StringBuilder(a.Length.ToString());
    foreach (float f in a) sb.Append(' ').Append(Hex(f));
    return sb.ToString();
  }

  // The text form that the C++ side builds from its own records, line for line.
  static string Dump(MeshBuilder.ProjectData p) {
    var sb = new StringBuilder();
    sb.Append("chunks ").Append(p.chunks.Length).Append('\n');
    foreach (ChunkData c in p.chunks) {
      sb.Append("chunk ").Append(Hex(c.x)).Append(' ').Append(Hex(c.y)).Append(' ').Append(Hex(c.z));
      sb.Append(' ').Append(c.isEmpty ? 1 : 0).Append(' ').Append(c.voxels.Length).Append('\n');
      foreach (VoxelData v in c.voxels) {
        sb.Append("v ").Append(Hex(v.x)).Append(' ').Append(Hex(v.y)).Append(' ').Append(Hex(v.z)).Append(' ');
        sb.Append(Hex(v.r)).Append(' ').Append(Hex(v.g)).Append(' ').Append(Hex(v.b)).Append('\n');
      }
    }
    sb.Append("r ").Append(Floats(p.palette.r)).Append('\n');
    sb.Append("g ").Append(Floats(p.palette.g)).Append('\n');
    sb.Append("b ").Append(Floats(p.palette.b)).Append('\n');
    return sb.ToString();
  }

  static string Dump(ProjectInfo[] list) {
    var sb = new StringBuilder();
    sb.Append("entries ").Append(list.Length).Append('\n');
    foreach (ProjectInfo e in list) {
      sb.Append(e.name).Append('|').Append(e.path).Append('|').Append(e.date).Append('|').Append(e.voxels).Append('\n');
    }
    return sb.ToString();
  }

  static MeshBuilder.ProjectData Generated() {
    var chunks = new List<ChunkData>();
    int[] counts = { 3, 0, 7, 1 };
    for (int k = 0; k < counts.Length; ++k) {
      var c = new ChunkData { x = 14 * k - 14, y = 0, z = -14 * (k % 2), isEmpty = false };
      c.voxels = new VoxelData[counts[k]];
      for (int i = 0; i < counts[k]; ++i) {
        c.voxels[i] = new VoxelData(c.x + i, -i, c.z + 0.5f * (i % 3), i / 7f, 0.8f, 1 - i / 11f);
      }
      chunks.Add(c);
    }
    var p = new MeshBuilder.ProjectData { chunks = chunks.ToArray() };
    p.palette.r = new float[] { 0.8f, 0.1f, 0.2f, 0.3f, 0.4f };
    p.palette.g = new float[] { 0.8f, 0.5f, 0.5f, 0.5f, 0.5f };
    p.palette.b = new float[] { 0.8f, 1f, 0f, 0.25f, 1f / 3 };
    return p;
  }

  static ProjectInfo[] GeneratedRecents() {
    var list = new ProjectInfo[10];
    list[0] = new ProjectInfo("box.project", "/home/u/box.project", "03-07-2024", 1234);
    list[1] = new ProjectInfo("Box.project", "/home/u/Box.project", "03-07-2024", 0);
    list[2] = new ProjectInfo("car.project", "/home/u/models/car.project", "12-31-2023", 99999);
    list[3] = new ProjectInfo("straße.project", "/home/u/straße.project", "01-02-2025", 7);
    for (int i = 4; i < 10; ++i) list[i] = new ProjectInfo("", "", "", 0);
    return list;
  }

  static MeshBuilder.ProjectData Box() {
    const int size = 100, chunk = 14;
    var byChunk = new SortedDictionary<long, List<VoxelData>>();
    for (int x = 0; x < size; ++x)
      for (int y = 0; y < size; ++y)
        for (int z = 0; z < size; ++z) {
          int cx = (int)Math.Round(x / (double)chunk, MidpointRounding.ToEven) * chunk;
          int cy = (int)Math.Round(y / (double)chunk, MidpointRounding.ToEven) * chunk;
          int cz = (int)Math.Round(z / (double)chunk, MidpointRounding.ToEven) * chunk;
          long key = ((long)cx * 1000 + cy) * 1000 + cz;
          List<VoxelData> l;
          if (!byChunk.TryGetValue(key, out l)) byChunk[key] = l = new List<VoxelData>();
          l.Add(new VoxelData(x, y, z, x / 100f, y / 100f, z / 100f));
        }
    var chunks = new List<ChunkData>();
    foreach (var kv in byChunk) {
      VoxelData first = kv.Value[0];
      chunks.Add(new ChunkData {
        voxels = kv.Value.ToArray(),
        x = (float)(Math.Round(first.x / chunk, MidpointRounding.ToEven) * chunk),
        y = (float)(Math.Round(first.y / chunk, MidpointRounding.ToEven) * chunk),
        z = (float)(Math.Round(first.z / chunk, MidpointRounding.ToEven) * chunk)
      });
    }
    var p = new MeshBuilder.ProjectData { chunks = chunks.ToArray() };
    p.palette.r = new float[] { 0.8f, 1, 1, 1, 1, 1, 1, 1 };
    p.palette.g = (float[])p.palette.r.Clone();
    p.palette.b = (float[])p.palette.r.Clone();
    return p;
  }

  public static int Main(string[] args) {
    try {
      switch (args[0]) {
        case "copy-project": Save(args[2], (MeshBuilder.ProjectData)Load(args[1])); break;
        case "copy-recents": Save(args[2], (ProjectInfo[])Load(args[1])); break;
        case "dump-project": Text(args[2], Dump((MeshBuilder.ProjectData)Load(args[1]))); break;
        case "dump-recents": Text(args[2], Dump((ProjectInfo[])Load(args[1]))); break;
        case "gen-project": Save(args[1], Generated()); Text(args[2], Dump(Generated())); break;
        case "gen-recents": Save(args[1], GeneratedRecents()); Text(args[2], Dump(GeneratedRecents())); break;
        case "fresh-recents": {
          var list = new ProjectInfo[10];
          for (int i = 0; i < 10; ++i) list[i] = new ProjectInfo(string.Empty, string.Empty, string.Empty, 0);
          Save(args[1], list);
          break;
        }
        case "copy-units": Save(args[2], (Data)Load(args[1])); break;
        case "gen-units": {
          var d = new Data { units = new Unit[] { new Unit(0, 0, 0, 1, 1, 1), new Unit(2, -4, 6, 0.25f, 0.5f, 1f / 3),
                                                  new Unit(2, -4, 6, 0, 0.1f, 0.2f) } };
          Save(args[1], d);
          break;
        }
        case "box": Save(args[1], Box()); break;
        case "time": {
          byte[] bytes = File.ReadAllBytes(args[1]);
          int repeats = int.Parse(args[2]);
          double read = double.MaxValue, write = double.MaxValue;
          object graph = null;
          for (int i = 0; i < repeats; ++i) {
            var sw = Stopwatch.StartNew();
            graph = new BinaryFormatter().Deserialize(new MemoryStream(bytes));
            read = Math.Min(read, sw.Elapsed.TotalMilliseconds);
            var ms = new MemoryStream(bytes.Length);
            sw = Stopwatch.StartNew();
            new BinaryFormatter().Serialize(ms, graph);
            write = Math.Min(write, sw.Elapsed.TotalMilliseconds);
          }
          Console.WriteLine("deserialize_ms " + read.ToString(System.Globalization.CultureInfo.InvariantCulture));
          Console.WriteLine("serialize_ms " + write.ToString(System.Globalization.CultureInfo.InvariantCulture));
          break;
        }
        default: Console.Error.WriteLine("unknown command " + args[0]); return 2;
      }
    } catch (Exception e) {
      Console.Error.WriteLine(e.GetType().Name + ": " + e.Message);
      return 1;
    }
    return 0;
  }
}
