#include "world/ChunkSet.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "world/Chunk.h"

namespace vw {

ChunkSet::ChunkSet() = default;
ChunkSet::~ChunkSet() = default;

ChunkSet::ChunkSet(ChunkSet&& other) noexcept { TakeFrom(other); }

ChunkSet& ChunkSet::operator=(ChunkSet&& other) noexcept {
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
  // Both sets change: each moves past every value either has had, so neither repeats one.
  version_ = other.version_ = std::max(version_, other.version_) + 1;
}

size_t ChunkSet::KeyHash::operator()(const Key& k) const {
  uint64_t h = std::bit_cast<uint32_t>(k.x);
  h = h * 0x9E3779B97F4A7C15ull ^ std::bit_cast<uint32_t>(k.y);
  h = h * 0x9E3779B97F4A7C15ull ^ std::bit_cast<uint32_t>(k.z);
  return static_cast<size_t>(h ^ (h >> 29));
}

Chunk* ChunkSet::Find(Vector3 chunkPosition) const {
  auto it = index_.find(KeyOf(chunkPosition));
  return it == index_.end() ? nullptr : places_[it->second].chunk.get();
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
  p.nextFree = -1;
  chunk->setPlace_ = place;
  p.chunk = std::move(chunk);
  index_.emplace(p.key, place);
  ++count_;
  strayCount_ += static_cast<int64_t>(p.chunk->strays_.size());
  ++version_;
  return place;
}

std::unique_ptr<Chunk> ChunkSet::Remove(Chunk& chunk) {
  if (!Contains(chunk)) return nullptr;
  int32_t place = chunk.setPlace_;
  Place& p = places_[place];
  index_.erase(p.key);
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
  // Node-based index: one node (key, place, hash link) per chunk plus the bucket array.
  size_t node = sizeof(Key) + sizeof(int32_t) + 2 * sizeof(void*);
  return places_.capacity() * sizeof(Place) + index_.size() * node + index_.bucket_count() * sizeof(void*);
}

}  // namespace vw
