"""scripts/check-layers on a three-layer tree (engine <- world <- app), one fault per case."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = sys.argv.pop(1) if len(sys.argv) > 1 else "scripts/check-layers"

TABLE = """# Architecture

| target | folders | may use | libraries |
|---|---|---|---|
| engine | src/engine | | |
| world | src/world | engine | |
| app | src/app | world | SDL2 |
"""
TREE = {
    "docs/ARCHITECTURE.md": TABLE,
    "CMakeLists.txt": "vw_layer(engine)\nvw_layer(world USES engine)\n",
    "src/engine/Log.h": "#pragma once\n#include <string>\n",
    "src/world/Chunk.cpp": '#include "world/Chunk.h"\n#include "engine/Log.h"\n',
    "src/world/Chunk.h": "#pragma once\n",
    # The app reaches the engine through the world, and alone may include SDL.
    "src/app/main.cpp": '#include <SDL.h>\n#include "engine/Log.h"\n#include "world/Chunk.h"\n',
    "tests/world/ChunkTest.cpp": '#include "Fixture.h"\n#include "world/Chunk.h"\n',
}

# name, files written over the tree, what the check must say (None: it passes)
CASES = [
    ("the tree as it is", {}, None),
    ("an include up the table", {"src/engine/Log.cpp": '#include "world/Chunk.h"\n'},
     "src/engine/Log.cpp:1: #include \"world/Chunk.h\": engine may not use world"),
    ("a relative include in src", {"src/world/Voxel.cpp": '#include "../app/App.h"\n'}, "a relative include"),
    ("a relative include in tests", {"tests/world/VoxelTest.cpp": '#include "../../src/engine/Log.h"\n'},
     "a relative include"),
    ("SDL below the app", {"src/world/Draw.cpp": "#include <SDL2/SDL_video.h>\n"}, "SDL2 is for the layers"),
    ("an include without its folder", {"src/world/Voxel.cpp": '#include "Chunk.h"\n'}, '"folder/File.h"'),
    ("a folder in no layer", {"src/extra/Extra.cpp": "\n"}, "src/extra: in no target"),
    ("a cycle in the table",
     {"docs/ARCHITECTURE.md": TABLE.replace("| engine | src/engine | |", "| engine | src/engine | app |")},
     "engine is on a cycle"),
    ("a build that links otherwise", {"CMakeLists.txt": "vw_layer(engine)\nvw_layer(world)\n"},
     "vw_layer(world) uses nothing, the table says engine"),
    ("a layer the build lacks", {"CMakeLists.txt": "vw_layer(engine)\n"}, "no vw_layer(world"),
]


class CheckLayers(unittest.TestCase):
    def test_cases(self):
        for name, files, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                for path, text in {**TREE, **files}.items():
                    target = pathlib.Path(root, path)
                    target.parent.mkdir(parents=True, exist_ok=True)
                    target.write_text(text)
                run = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
                if expected is None:
                    self.assertEqual(run.returncode, 0, run.stderr)
                else:
                    self.assertEqual(run.returncode, 1, run.stdout)
                    self.assertIn(expected, run.stderr)


if __name__ == "__main__":
    unittest.main()
