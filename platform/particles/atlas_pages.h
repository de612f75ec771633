#pragma once
// The library's side of the texture atlases: where each texture frame of the loaded emitters lies, and
// the queue of atlas changes that tell the caller how to make and fill its atlases so that they match.

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/particles/magic.h"
#include "platform/particles/ptc_file.h"

namespace magic {

struct FrameUv {
  int atlas;
  float u0, v0, u1, v1;
};

class AtlasPages {
 public:
  struct Settings {
    int width = 1024, height = 1024;
    int frameStep = 1;
    float scaleStep = 0.1f;
    float scale = 1;  // the size of a frame in the atlas relative to its declared size
  };

  // Places every texture of `def` for the emitter `owner`; a texture already placed gains a user.
  void Place(int owner, const EmitterDef& def, const Settings& settings);
  // The emitter no longer uses its textures; frames without users free their place, empty atlases go.
  void Release(int owner);
  // Every atlas goes; nothing is placed.
  void DropAll();
  bool Placed(const TextureDef& texture) const;
  // Where frame `frame` of the texture lies (the nearest placed frame when frames were skipped).
  bool Lookup(const TextureDef& texture, int frame, FrameUv* uv) const;
  bool NextChange(MagicAtlasChange* change);

 private:
  struct Rect {
    int x, y, w, h;
  };
  struct Page {
    int width, height;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    int used = 0;
    std::vector<Rect> free;
  };
  struct Slot {
    Page* page;
    Rect rect;  // the frame, without the gap that follows it
  };
  struct Entry {
    std::vector<Slot> slots;
    int frameStep = 1;
    std::set<int> users;
  };
  struct Change {
    MagicAtlasChange record;
    std::string file;
  };

  static std::string Key(const TextureDef& texture);
  bool Allocate(int w, int h, const Settings& settings, Slot* slot);
  bool AllocateIn(Page& page, int w, int h, Slot* slot);
  int IndexOf(const Page* page) const;
  void DeleteEmptyPages();
  void Queue(int type, int atlas, const Rect& rect, const std::string& file = std::string());

  std::vector<std::unique_ptr<Page>> pages_;
  std::map<std::string, Entry> entries_;
  std::deque<Change> changes_;
  Change current_{};
};

}  // namespace magic
