// The voxels of one chunk, in the order they were added.
//
// Voxels live in fixed blocks of storage and are chained in list order, so adding at the end
// and removing anywhere are O(1) and a voxel never moves while it is in the list: a Voxel&
// stays valid until that voxel is erased or the list is cleared or destroyed. A handle names
// a voxel's place in the storage; the place of an erased voxel is reused by a later addition.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

#include "world/Voxel.h"

namespace vw {

class VoxelList {
 public:
  using Handle = int32_t;
  static constexpr Handle kNone = -1;

  VoxelList() = default;
  VoxelList(VoxelList&&) noexcept = default;
  VoxelList& operator=(VoxelList&&) noexcept = default;
  VoxelList(const VoxelList&) = delete;
  VoxelList& operator=(const VoxelList&) = delete;

  template <class V>
  class BasicIterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Voxel;
    using difference_type = std::ptrdiff_t;
    using pointer = V*;
    using reference = V&;

    BasicIterator() = default;
    V& operator*() const { return list_->at(handle_); }
    V* operator->() const { return &list_->at(handle_); }
    BasicIterator& operator++() {
      handle_ = list_->Next(handle_);
      return *this;
    }
    BasicIterator operator++(int) {
      BasicIterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const BasicIterator& o) const { return handle_ == o.handle_; }
    Handle handle() const { return handle_; }

   private:
    friend class VoxelList;
    BasicIterator(const VoxelList* list, Handle h) : list_(list), handle_(h) {}
    const VoxelList* list_ = nullptr;
    Handle handle_ = kNone;
  };
  using iterator = BasicIterator<Voxel>;
  using const_iterator = BasicIterator<const Voxel>;

  iterator begin() { return {this, head_}; }
  iterator end() { return {this, kNone}; }
  const_iterator begin() const { return {this, head_}; }
  const_iterator end() const { return {this, kNone}; }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // The first voxel in list order; the list must not be empty.
  Voxel& front() const { return at(head_); }
  Handle frontHandle() const { return head_; }

  Voxel& at(Handle h) const { return *VoxelAt(h); }
  Handle Next(Handle h) const { return LinkAt(h).next; }

  // Appends a copy of `voxel` and returns its handle.
  Handle PushBack(const Voxel& voxel);
  void Erase(Handle h);
  // Drops every voxel and releases the storage.
  void Clear();

  // Bytes held by the list's storage.
  size_t MemoryBytes() const;

 private:
  static constexpr int kBlockShift = 4;
  static constexpr int kBlockSize = 1 << kBlockShift;
  struct Link {
    Handle prev, next;  // neighbours in list order; `next` chains free places too
  };
  struct Block {
    alignas(Voxel) std::byte voxels[sizeof(Voxel) * kBlockSize];
    Link links[kBlockSize];
  };
  static_assert(std::is_trivially_destructible_v<Voxel>, "blocks never run voxel destructors");

  Voxel* VoxelAt(Handle h) const {
    return std::launder(reinterpret_cast<Voxel*>(blocks_[h >> kBlockShift]->voxels)) + (h & (kBlockSize - 1));
  }
  Link& LinkAt(Handle h) const { return blocks_[h >> kBlockShift]->links[h & (kBlockSize - 1)]; }

  std::vector<std::unique_ptr<Block>> blocks_;
  Handle head_ = kNone, tail_ = kNone;
  Handle free_ = kNone;  // most recently freed place first
  Handle unused_ = 0;    // first place never handed out
  size_t size_ = 0;
};

}  // namespace vw
