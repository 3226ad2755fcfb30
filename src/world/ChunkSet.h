// The chunk set of a world: owns its chunks, finds them by chunk position, and walks them in
// one stable order.
//
// Order: chunks are walked in the order of their places. A new chunk takes the most recently
// freed place if there is one, else a new place at the end; so the order is the order of
// addition, with freed places refilled, and stays the same between changes of the set.
// Lookup is by exact chunk position (chunk positions are whole multiples of the chunk size,
// for which exact equality and the world's position equality agree); −0 and +0 are one key.
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/Math.h"

namespace vw {

class Chunk;

class ChunkSet {
 public:
  ChunkSet();
  ~ChunkSet();
  ChunkSet(ChunkSet&&) noexcept;
  ChunkSet& operator=(ChunkSet&&) noexcept;
  ChunkSet(const ChunkSet&) = delete;
  ChunkSet& operator=(const ChunkSet&) = delete;

  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Chunk;
    using difference_type = std::ptrdiff_t;
    using pointer = Chunk*;
    using reference = Chunk&;

    Iterator() = default;
    Chunk& operator*() const { return *set_->places_[place_].chunk; }
    Chunk* operator->() const { return set_->places_[place_].chunk.get(); }
    Iterator& operator++() {
      place_ = set_->NextOccupied(place_ + 1);
      return *this;
    }
    bool operator==(const Iterator& o) const { return place_ == o.place_; }

   private:
    friend class ChunkSet;
    Iterator(const ChunkSet* set, int32_t place) : set_(set), place_(place) {}
    const ChunkSet* set_ = nullptr;
    int32_t place_ = 0;
  };

  Iterator begin() const { return {this, NextOccupied(0)}; }
  Iterator end() const { return {this, static_cast<int32_t>(places_.size())}; }

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

  // The chunk whose position is `chunkPosition`, or null.
  Chunk* Find(Vector3 chunkPosition) const;
  // Takes ownership; the chunk's position must not be in the set yet. Returns its place.
  int32_t Add(std::unique_ptr<Chunk> chunk);
  // Takes the chunk out and hands it back; null if it is not in this set.
  std::unique_ptr<Chunk> Remove(Chunk& chunk);
  bool Contains(const Chunk& chunk) const;

  // The chunk at a place, or null for a free place or one past the end.
  Chunk* At(int32_t place) const;
  int32_t PlaceCount() const { return static_cast<int32_t>(places_.size()); }

  // Changes whenever a chunk enters or leaves this set, or the set is moved into or out of;
  // never repeats for one set object (it only grows, from 1), so a lookup in this set cached
  // with it stays valid exactly while the value is the same.
  uint64_t version() const { return version_; }

  // Voxels of the set's chunks kept off their cell tables (see Chunk).
  int64_t strayCount() const { return strayCount_; }
  // The least and greatest chunk position on each axis of every chunk the set has held since
  // it was made; false while it has held none.
  bool PositionRange(Vector3& lo, Vector3& hi) const {
    lo = lo_;
    hi = hi_;
    return everHeld_;
  }

  // Bytes of the set's own bookkeeping (places and index), not of the chunks.
  size_t MemoryBytes() const;

 private:
  struct Key {
    float x, y, z;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Place {
    std::unique_ptr<Chunk> chunk;
    Key key{};
    int32_t nextFree = -1;
  };
  static Key KeyOf(Vector3 p) { return {p.x + 0.0f, p.y + 0.0f, p.z + 0.0f}; }
  int32_t NextOccupied(int32_t place) const;

  // The index slot holding `key`, or the empty slot where it would go.
  size_t SlotOf(const Key& key) const;
  void GrowIndex();

  friend class Chunk;
  std::vector<Place> places_;
  // Open addressing by key hash, linear probing: place + 1 per slot, 0 for an empty slot;
  // at most half full.
  std::vector<int32_t> index_;
  int32_t free_ = -1;  // most recently freed place first
  size_t count_ = 0;
  uint64_t version_ = 1;
  // Voxels of the set's chunks kept off their cell tables.
  int64_t strayCount_ = 0;
  Vector3 lo_, hi_;
  bool everHeld_ = false;

  void TakeFrom(ChunkSet& other) noexcept;
};

}  // namespace vw
