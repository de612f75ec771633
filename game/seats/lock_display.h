#pragma once
// LockDisplay: per view seat, the target the seat's cannon is locked on (id and kind) and the dotted line
// from the seat to it. It turns each locking seat's cannon towards the line's end and draws the line and a
// flag that shows the locked kind. Homing bullets aim at the line's end. GameRoom owns the one display.

#include <cstdint>
#include <vector>

#include "game/geometry/path_geometry.h"

class CannonPanel;
class EngineAnimation;
class EngineSprite;
class ResourceManager;

class LockDisplay {
 public:
  static constexpr uint16_t kSeatCount = 6;
  static constexpr int32_t kNoKind = 72;

  // roomType: the room's type from its configuration, read at each render (null: none).
  LockDisplay(CannonPanel* panel, const int32_t* roomType);
  LockDisplay(const LockDisplay&) = delete;
  LockDisplay& operator=(const LockDisplay&) = delete;

  bool LoadResources(ResourceManager* rm);
  // The seat's line now runs from its seat position to (x, y), in points 64 window pixels apart.
  void SetLine(uint16_t seat, float x, float y);
  // Drops the line and the lock.
  void ClearLock(uint16_t seat);
  // The line's end, or (0, 0) without a line.
  void GetLockPoint(PathPoint2* out, uint16_t seat) const;
  void Update(float dt);
  bool Render(float dx, float dy, float hs, float vs);

  // Written by the lock handling of the frame and the handlers when a lock is granted or taken over.
  int32_t lockId[kSeatCount] = {};  // 0: no lock
  int32_t lockKind[kSeatCount] = {kNoKind, kNoKind, kNoKind, kNoKind, kNoKind, kNoKind};

 private:
  CannonPanel* panel_;
  const int32_t* roomType_;
  EngineSprite* seatFlag_[kSeatCount] = {};
  EngineSprite* lineDot_ = nullptr;
  EngineAnimation* kindFlag_ = nullptr;
  float spin_ = 0;
  std::vector<PathPoint2> line_[kSeatCount];
};
