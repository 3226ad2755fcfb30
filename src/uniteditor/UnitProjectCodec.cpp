/*
 * Converts between a unit list and the bytes of an NRBF stream. Write derives every object id from
 * the unit count before it emits a record, so that references can precede the objects they name.
 * Read parses the whole stream first, binds the root and then each unit by member names, and
 * collects the units in a local list that reaches the caller only after the last one has passed.
 */
#include "uniteditor/UnitProjectCodec.h"

#include "nrbf/NrbfReader.h"
#include "nrbf/NrbfWriter.h"
#include "nrbf/ProjectKind.h"

namespace vw {

using nrbf::BinaryType;
using nrbf::PrimitiveType;

namespace {

constexpr int32_t kLibrary = 2;
constexpr int32_t kArray = 3;
constexpr int32_t kFirstUnit = 4;

}  // namespace

std::vector<uint8_t> UnitProjectCodec::Write(const Data& data, std::string_view libraryName) {
  using M = NrbfWriter::Member;
  const M rootMembers[] = {{"units", BinaryType::Class, PrimitiveType::None, "Unit[]", kLibrary}};
  const M unitMembers[] = {{"position", BinaryType::PrimitiveArray, PrimitiveType::Single},
                           {"color", BinaryType::PrimitiveArray, PrimitiveType::Single}};
  const int32_t n = int32_t(data.units.size());
  // With n = 3 the units take ids 4 to 6 and the arrays start at 7, so unit k = 1 refers to 9 for
  // its position and 10 for its colour.
  const int32_t firstArray = kFirstUnit + n;
  NrbfWriter w;
  w.Reserve(256 + size_t(n) * 70);
  w.Header(1);
  w.Library(kLibrary, libraryName);
  w.ClassWithMembersAndTypes(1, kRootClass, rootMembers, kLibrary);
  w.MemberReference(kArray);
  w.ClassArray(kArray, n, "Unit", kLibrary);
  for (int32_t k = 0; k < n; ++k) w.MemberReference(kFirstUnit + k);
  for (int32_t k = 0; k < n; ++k) {
    if (k == 0)
      w.ClassWithMembersAndTypes(kFirstUnit, "Unit", unitMembers, kLibrary);
    else
      w.ClassWithId(kFirstUnit + k, kFirstUnit);
    w.MemberReference(firstArray + 2 * k);
    w.MemberReference(firstArray + 2 * k + 1);
  }
  // The ids here must repeat the arithmetic of the references above, or a unit would point at
  // another unit's array.
  for (int32_t k = 0; k < n; ++k) {
    w.SingleArray(firstArray + 2 * k, data.units[k]->position);
    w.SingleArray(firstArray + 2 * k + 1, data.units[k]->color);
  }
  w.MessageEnd();
  return w.Take();
}

bool UnitProjectCodec::Read(std::span<const uint8_t> bytes, Data& out, std::string& error) {
  NrbfReader reader;
  if (!reader.Parse(bytes, error)) return false;
  // Tested before the root is bound, so that a voxel project gets the message about the mismatch
  // and not a binding error.
  if (ProjectKind::Of(reader) == ProjectKind::Voxel) {
    error = ProjectKind::Mismatch(ProjectKind::Voxel, ProjectKind::Unit);
    return false;
  }
  NrbfReader::ClassBinding root(kRootClass, {{"units"}});
  NrbfReader::ClassBinding unitClass("Unit", {{"position"}, {"color"}});
  const NrbfReader::Object& rootObject = reader.At(reader.Root());
  if (!root.Bind(reader, rootObject, "the root object", error)) return false;

  const NrbfReader::Object* array;
  if (!reader.ReadClassArray(root.Get(reader, rootObject, 0), "Unit", "the unit list", array, error))
    return false;
  // A null list and an empty one end alike here; the null test must come before the count is read.
  if (!array || array->count == 0) {
    error = "the project holds no units";
    return false;
  }
  // The count comes from the file, so it is charged before the reserve: a count that is refused
  // allocates no list.
  if (!reader.Charge(uint64_t(array->count) * sizeof(Unit), error)) return false;
  std::vector<std::shared_ptr<Unit>> units;
  units.reserve(array->count);
  std::vector<float> position, color;
  for (NrbfReader::Value v : reader.Values(*array)) {
    uint32_t index;
    if (!reader.Resolve(v, "a unit", index, error)) return false;
    const NrbfReader::Object& unit = reader.At(index);
    if (!unitClass.Bind(reader, unit, "a unit", error) ||
        !reader.ReadSingles(unitClass.Get(reader, unit, 0), "a unit's position", position, error) ||
        !reader.ReadSingles(unitClass.Get(reader, unit, 1), "a unit's colour", color, error)) {
      return false;
    }
    // The copy below indexes 0 to 2 without a check and relies on this test.
    if (position.size() != 3 || color.size() != 3) {
      error = "a unit's position or colour does not hold three values";
      return false;
    }
    // Each list entry gets its own Unit, even where two entries refer to the same record.
    auto u = std::make_shared<Unit>();
    for (int i = 0; i < 3; ++i) {
      u->position[i] = position[i];
      u->color[i] = color[i];
    }
    units.push_back(std::move(u));
  }
  out.units = std::move(units);
  return true;
}

}  // namespace vw
