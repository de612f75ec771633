/*
 * Packs texture frames into fixed-size atlas pages. Every page creation, deletion, clean and frame
 * load is queued as a change record that the caller replays to keep its own atlases in step.
 * Textures are shared across emitters by key, and each entry keeps a set of users. Freed places go
 * onto their page's free list; a new frame takes a free place first, else the next spot on the
 * page's current shelf. Page indices in queued records are positions in pages_, so they shift when
 * an earlier page is deleted.
 */
#include "platform/particles/atlas_pages.h"

#include <algorithm>
#include <cmath>

namespace magic {
namespace {

constexpr int kGap = 1;  // texels between frames, so that filtering never reaches a neighbour
constexpr float kSmallestScale = 0.01f;

}  // namespace

// The same file, size and frame count share one entry; for example, a.png at 64x64 with 8 frames
// has the key a.png|64x64|8.
std::string AtlasPages::Key(const TextureDef& texture) {
  return texture.file + "|" + std::to_string(texture.width) + "x" + std::to_string(texture.height) + "|" +
         std::to_string(texture.frames);
}

void AtlasPages::Place(int owner, const EmitterDef& def, const Settings& settings) {
  for (const LayerDef& layer : def.layers) {
    const TextureDef& texture = layer.texture;
    const std::string key = Key(texture);
    auto found = entries_.find(key);
    if (found != entries_.end()) {
      found->second.users.insert(owner);
      continue;
    }
    // A non-positive or non-finite scale counts as 1. While a frame plus its gap is larger than a
    // page, the scale drops by scaleStep. For example, a 1200-wide texture on 1024-wide pages with
    // a step of 0.1 tries 1.0, then 0.9 (1080), then 0.8 (960), which fits.
    float scale = settings.scale > 0 && std::isfinite(settings.scale) ? settings.scale : 1;
    int w = std::max(1, static_cast<int>(std::lround(texture.width * scale)));
    int h = std::max(1, static_cast<int>(std::lround(texture.height * scale)));
    while (w + kGap > settings.width || h + kGap > settings.height) {
      scale -= settings.scaleStep;
      // The loop also stops when the step is not positive or the scale falls below 0.01; the check
      // below then leaves the texture unplaced.
      if (!(settings.scaleStep > 0) || scale < kSmallestScale) break;
      w = std::max(1, static_cast<int>(std::lround(texture.width * scale)));
      h = std::max(1, static_cast<int>(std::lround(texture.height * scale)));
    }
    if (w + kGap > settings.width || h + kGap > settings.height) continue;  // never fits: not drawn

    Entry entry;
    // Only every frameStep-th frame gets a place, and Lookup maps each skipped frame to the placed
    // frame below it.
    entry.frameStep = std::max(1, settings.frameStep);
    for (int frame = 0; frame < texture.frames; frame += entry.frameStep) {
      Slot slot{};
      // When a frame finds no place, the later frames are skipped, but the entry is still stored
      // with the slots it already has.
      if (!Allocate(w, h, settings, &slot)) break;
      Queue(MAGIC_CHANGE_LOAD, IndexOf(slot.page), slot.rect, texture.FrameFile(frame));
      entry.slots.push_back(slot);
    }
    entry.users.insert(owner);
    entries_[key] = std::move(entry);
  }
  DeleteEmptyPages();
}

// Only pages of the current settings' size are reused. A new page, announced with a create change,
// is made when none of them has room.
bool AtlasPages::Allocate(int w, int h, const Settings& settings, Slot* slot) {
  for (auto& page : pages_) {
    if (page->width == settings.width && page->height == settings.height && AllocateIn(*page, w, h, slot)) return true;
  }
  auto page = std::make_unique<Page>();
  page->width = settings.width;
  page->height = settings.height;
  pages_.push_back(std::move(page));
  Queue(MAGIC_CHANGE_CREATE, static_cast<int>(pages_.size()) - 1, Rect{0, 0, settings.width, settings.height});
  return AllocateIn(*pages_.back(), w, h, slot);
}

bool AtlasPages::AllocateIn(Page& page, int w, int h, Slot* slot) {
  for (auto it = page.free.begin(); it != page.free.end(); ++it) {
    // First fit from the free list. The whole freed rectangle is taken without splitting it, and a
    // clean change is queued so the caller wipes the old frame before the load.
    if (it->w >= w + kGap && it->h >= h + kGap) {
      const Rect place = *it;
      page.free.erase(it);
      Queue(MAGIC_CHANGE_CLEAN, IndexOf(&page), place);
      *slot = Slot{&page, Rect{place.x, place.y, w, h}};
      ++page.used;
      return true;
    }
  }
  // Shelf packing: frames fill a row from left to right. A frame that would pass the right edge
  // starts a new row below the tallest frame of the current row.
  if (page.shelfX + w + kGap > page.width) {
    page.shelfY += page.shelfHeight;
    page.shelfX = 0;
    page.shelfHeight = 0;
  }
  if (page.shelfY + h + kGap > page.height || page.shelfX + w + kGap > page.width) return false;
  *slot = Slot{&page, Rect{page.shelfX, page.shelfY, w, h}};
  page.shelfX += w + kGap;
  page.shelfHeight = std::max(page.shelfHeight, h + kGap);
  ++page.used;
  return true;
}

void AtlasPages::Release(int owner) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    Entry& entry = it->second;
    if (entry.users.erase(owner) == 0 || !entry.users.empty()) {
      ++it;
      continue;
    }
    for (const Slot& slot : entry.slots) {
      // The gap is freed along with the frame, so the free rectangle matches the w + kGap by h +
      // kGap that AllocateIn asks for.
      slot.page->free.push_back(Rect{slot.rect.x, slot.rect.y, slot.rect.w + kGap, slot.rect.h + kGap});
      --slot.page->used;
    }
    it = entries_.erase(it);
  }
  DeleteEmptyPages();
}

void AtlasPages::DropAll() {
  entries_.clear();
  // Zeroing the counts makes DeleteEmptyPages remove every page and announce each deletion.
  for (auto& page : pages_) page->used = 0;
  DeleteEmptyPages();
}

void AtlasPages::DeleteEmptyPages() {
  for (size_t i = 0; i < pages_.size();) {
    if (pages_[i]->used > 0) {
      ++i;
      continue;
    }
    // The index is taken before the erase, and i is not advanced, so each later deletion is
    // announced at its shifted index.
    Queue(MAGIC_CHANGE_DELETE, static_cast<int>(i), Rect{0, 0, 0, 0});
    pages_.erase(pages_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

int AtlasPages::IndexOf(const Page* page) const {
  for (size_t i = 0; i < pages_.size(); ++i) {
    if (pages_[i].get() == page) return static_cast<int>(i);
  }
  return -1;
}

bool AtlasPages::Placed(const TextureDef& texture) const {
  const auto found = entries_.find(Key(texture));
  return found != entries_.end() && !found->second.slots.empty();
}

bool AtlasPages::Lookup(const TextureDef& texture, int frame, FrameUv* uv) const {
  const auto found = entries_.find(Key(texture));
  if (found == entries_.end() || found->second.slots.empty()) return false;
  const Entry& entry = found->second;
  // Negative frames use the first slot, and frames past the last placed slot use the last one. For
  // example, step 2 and frame 5 give slot 2.
  const size_t index = std::min(static_cast<size_t>(std::max(0, frame) / entry.frameStep), entry.slots.size() - 1);
  const Slot& slot = entry.slots[index];
  const float pw = static_cast<float>(slot.page->width), ph = static_cast<float>(slot.page->height);
  *uv = FrameUv{IndexOf(slot.page), slot.rect.x / pw, slot.rect.y / ph, (slot.rect.x + slot.rect.w) / pw,
                (slot.rect.y + slot.rect.h) / ph};
  return true;
}

void AtlasPages::Queue(int type, int atlas, const Rect& rect, const std::string& file) {
  Change change{};
  change.record = MagicAtlasChange{type, atlas, rect.x, rect.y, rect.w, rect.h, nullptr, 0, nullptr};
  change.file = file;
  changes_.push_back(std::move(change));
}

bool AtlasPages::NextChange(MagicAtlasChange* change) {
  if (changes_.empty()) return false;
  current_ = std::move(changes_.front());
  changes_.pop_front();
  // file points into current_, which lives until the next call, so the caller's pointer stays
  // valid until then.
  current_.record.file = current_.file.empty() ? nullptr : current_.file.c_str();
  *change = current_.record;
  return true;
}

}  // namespace magic
