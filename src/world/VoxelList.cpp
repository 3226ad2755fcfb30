/*
 * Keeps voxels in list order over storage blocks that never move. Each place has one link, which
 * serves either the voxel order or the chain of free places; adding takes a freed place first and
 * a fresh one otherwise.
 */
#include "world/VoxelList.h"

namespace vw {

VoxelList::Handle VoxelList::PushBack(const Voxel& voxel) {
  Handle h;
  if (free_ != kNone) {
    h = free_;
    free_ = LinkAt(h).next;
  } else {
    // With 16 places to a block, fresh place 16 falls in block 1, so a second block is due exactly
    // then.
    if ((unused_ >> kBlockShift) >= static_cast<Handle>(blocks_.size()))
      blocks_.push_back(
          std::make_unique_for_overwrite<Block>());  // places are written as they are handed out
    h = unused_++;
  }
  ::new (VoxelAt(h)) Voxel(voxel);
  Link& link = LinkAt(h);
  link.prev = tail_;
  link.next = kNone;
  if (tail_ != kNone)
    LinkAt(tail_).next = h;
  else
    head_ = h;
  tail_ = h;
  ++size_;
  return h;
}

void VoxelList::Erase(Handle h) {
  Link& link = LinkAt(h);
  if (link.prev != kNone)
    LinkAt(link.prev).next = link.next;
  else
    head_ = link.next;
  if (link.next != kNone)
    LinkAt(link.next).prev = link.prev;
  else
    tail_ = link.prev;
  link.prev = kNone;
  // Overwritten only after both neighbours are joined, since the old value was needed for that.
  link.next = free_;
  free_ = h;
  --size_;
}

void VoxelList::Clear() {
  blocks_.clear();
  blocks_.shrink_to_fit();
  head_ = tail_ = free_ = kNone;
  unused_ = 0;
  size_ = 0;
}

size_t VoxelList::MemoryBytes() const {
  return blocks_.size() * sizeof(Block) + blocks_.capacity() * sizeof(std::unique_ptr<Block>);
}

}  // namespace vw
