/*
 * Keeps chunks in a vector of places, with a hash index from position to place beside it. Add and
 * Remove update both, along with the free list, the counts and the version. Each chunk records its
 * own place, which lets Contains work without hashing. Freed places stay in the vector for reuse,
 * so the remaining chunks keep their place numbers.
 */
#include "world/ChunkSet.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "world/Chunk.h"

namespace vw {

// Defaulted here, where Chunk is a complete type, because destroying the places deletes chunks.
ChunkSet::ChunkSet() = default;
ChunkSet::~ChunkSet() = default;

ChunkSet::ChunkSet(ChunkSet&& other) noexcept { TakeFrom(other); }

ChunkSet& ChunkSet::operator=(ChunkSet&& other) noexcept {
  // Moving a set onto itself would clear its own places and destroy its chunks.
  if (this != &other) TakeFrom(other);
  return *this;
}

void ChunkSet::TakeFrom(ChunkSet& other) noexcept {
  places_ = std::move(other.places_);
  index_ = std::move(other.index_);
  other.places_.clear();
  other.index_.clear();
  free_ = std::exchange(other.free_, -1);
  count_ = std::exchange(other.count_, 0);
  strayCount_ = std::exchange(other.strayCount_, 0);
  lo_ = other.lo_;
  hi_ = other.hi_;
  everHeld_ = std::exchange(other.everHeld_, false);
  // Both sets change: each moves past every value either has had, so neither repeats one.
  version_ = other.version_ = std::max(version_, other.version_) + 1;
}

size_t ChunkSet::KeyHash::operator()(const Key& k) const {
  uint64_t h = std::bit_cast<uint32_t>(k.x);
  h = h * 0x9E3779B97F4A7C15ull ^ std::bit_cast<uint32_t>(k.y);
  h = h * 0x9E3779B97F4A7C15ull ^ std::bit_cast<uint32_t>(k.z);
  // Small whole floats end in zero bits, which the multiplications preserve, so high bits are
  // folded down to where the mask looks.
  return static_cast<size_t>(h ^ (h >> 29));
}

// Needs a non-empty index. Its length is a power of two, so the mask wraps the probe round, and
// the half-full limit guarantees an empty slot to end the loop.
size_t ChunkSet::SlotOf(const Key& key) const {
  const size_t mask = index_.size() - 1;
  size_t i = KeyHash()(key) & mask;
  while (index_[i] != 0 && !(places_[static_cast<size_t>(index_[i] - 1)].key == key)) i = (i + 1) & mask;
  return i;
}

void ChunkSet::GrowIndex() {
  std::vector<int32_t> old;
  old.swap(index_);
  index_.assign(old.empty() ? 16 : old.size() * 2, 0);
  for (int32_t entry : old)
    if (entry != 0) index_[SlotOf(places_[static_cast<size_t>(entry - 1)].key)] = entry;
}

Chunk* ChunkSet::Find(Vector3 chunkPosition) const {
  if (index_.empty()) return nullptr;
  const int32_t entry = index_[SlotOf(KeyOf(chunkPosition))];
  return entry == 0 ? nullptr : places_[static_cast<size_t>(entry - 1)].chunk.get();
}

int32_t ChunkSet::Add(std::unique_ptr<Chunk> chunk) {
  int32_t place;
  if (free_ >= 0) {
    place = free_;
    free_ = places_[place].nextFree;
  } else {
    place = static_cast<int32_t>(places_.size());
    places_.emplace_back();
  }
  Place& p = places_[place];
  p.key = KeyOf(chunk->position);
  const Vector3 at(p.key.x, p.key.y, p.key.z);
  lo_ = everHeld_ ? Vector3::Min(lo_, at) : at;
  hi_ = everHeld_ ? Vector3::Max(hi_, at) : at;
  everHeld_ = true;
  p.nextFree = -1;
  chunk->setPlace_ = place;
  p.chunk = std::move(chunk);
  // With 16 slots, the ninth chunk makes 18 > 16 and doubles the index to 32.
  if ((count_ + 1) * 2 > index_.size()) GrowIndex();
  index_[SlotOf(p.key)] = place + 1;
  ++count_;
  strayCount_ += static_cast<int64_t>(p.chunk->strays_.size());
  ++version_;
  return place;
}

std::unique_ptr<Chunk> ChunkSet::Remove(Chunk& chunk) {
  if (!Contains(chunk)) return nullptr;
  int32_t place = chunk.setPlace_;
  Place& p = places_[place];
  // Backward-shift deletion: later entries of the probe run move up into the hole.
  const size_t mask = index_.size() - 1;
  // Merely zeroing the slot would cut off later entries, since SlotOf stops at the first zero. If
  // slots 3, 4 and 5 hold entries with homes 3, 3 and 4, removing the first moves the others to
  // slots 3 and 4.
  size_t hole = SlotOf(p.key);
  index_[hole] = 0;
  for (size_t j = (hole + 1) & mask; index_[j] != 0; j = (j + 1) & mask) {
    const size_t home = KeyHash()(places_[static_cast<size_t>(index_[j] - 1)].key) & mask;
    // The entry may fill the hole unless its home lies cyclically in (hole, j].
    const bool stays = hole < j ? (home > hole && home <= j) : (home > hole || home <= j);
    if (stays) continue;
    index_[hole] = index_[j];
    index_[j] = 0;
    hole = j;
  }
  std::unique_ptr<Chunk> out = std::move(p.chunk);
  out->setPlace_ = -1;
  strayCount_ -= static_cast<int64_t>(out->strays_.size());
  p.nextFree = free_;
  free_ = place;
  --count_;
  ++version_;
  return out;
}

bool ChunkSet::Contains(const Chunk& chunk) const {
  int32_t place = chunk.setPlace_;
  // The address is compared too, as a chunk of another set can carry the same place number.
  return place >= 0 && place < PlaceCount() && places_[place].chunk.get() == &chunk;
}

Chunk* ChunkSet::At(int32_t place) const {
  if (place < 0 || place >= PlaceCount()) return nullptr;
  return places_[place].chunk.get();
}

int32_t ChunkSet::NextOccupied(int32_t place) const {
  int32_t n = PlaceCount();
  while (place < n && !places_[place].chunk) ++place;
  return place;
}

size_t ChunkSet::MemoryBytes() const {
  return places_.capacity() * sizeof(Place) + index_.capacity() * sizeof(int32_t);
}

}  // namespace vw
