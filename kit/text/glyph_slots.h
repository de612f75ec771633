#pragma once
// A font's table of glyph slots, zeroed until used: the slots live in blocks that are made when a slot
// of theirs is first touched, so a font that draws a few hundred characters keeps a few blocks instead
// of a slot for every unit or glyph of its face.

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

template <typename Slot>
class GlyphSlots {
 public:
  static constexpr size_t kBlockSlots = 256;

  GlyphSlots() = default;
  explicit GlyphSlots(size_t count) { Reset(count); }

  // count zeroed slots; any block made before is gone.
  void Reset(size_t count) {
    count_ = count;
    blocks_.clear();
    blocks_.resize((count + kBlockSlots - 1) / kBlockSlots);
  }
  size_t Size() const { return count_; }

  // The slot, made zeroed when its block is new; index < Size().
  Slot& operator[](size_t index) {
    std::unique_ptr<Block>& block = blocks_[index / kBlockSlots];
    if (!block) block = std::make_unique<Block>();
    return (*block)[index % kBlockSlots];
  }

  // Every slot of the blocks made so far (slots never touched are zero).
  template <typename Visit>
  void ForEachMade(Visit visit) {
    for (std::unique_ptr<Block>& block : blocks_) {
      if (!block) continue;
      for (Slot& slot : *block) visit(slot);
    }
  }

 private:
  using Block = std::array<Slot, kBlockSlots>;
  size_t count_ = 0;
  std::vector<std::unique_ptr<Block>> blocks_;
};
