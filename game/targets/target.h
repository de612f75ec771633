#pragma once
// One swimming target of the play field. It walks a precomputed path one point per update, is drawn at
// its current point turned by the point's heading, answers the hit tests of bullets and nets and, when
// the server reports a catch, dies with its score popup, sounds, an explosion effect and a screen shake.
// The base class serves the plain kinds; the subclasses the number, spin, ring, group, halo and bomb kinds.
// TargetManager creates, owns and drives every target.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/geometry/path_geometry.h"
#include "game/targets/score_popup.h"

class EngineAnimation;
class GameRoom;
class ResourceManager;

// What a target's hit test reads of a bullet, or of the net the bullet opened.
struct BulletReading {
  PathPoint2 position;     // the bullet's current point
  int32_t lockId;          // above 0: the bullet touches only that target
  uint16_t seat;           // view seat of the shooter
  uint16_t reporterChair;  // server chair of the client that reports its catches; 0xFFFF none
  int32_t kind;            // cannon type
  uint32_t bulletNo;
  int32_t bet;
  int32_t barrels;
};

// Starts a kill's explosion effect by name at a point; false when there is no effect of that name.
class ExplosionEffects {
 public:
  virtual ~ExplosionEffects() = default;
  virtual bool Start(const char* name, float x, float y) = 0;
};

// What every target reaches beyond itself. The TargetManager owns it; a null member is missing.
struct TargetContext {
  ResourceManager* resources = nullptr;
  GameRoom* room = nullptr;
  ExplosionEffects* explosions = nullptr;
  const EngineAnimation* scoreDigits = nullptr;       // "score_num"
  const EngineAnimation* smallScoreDigits = nullptr;  // "score_num_small"
};

// GameRoom's room type (from the room configuration); 0 without a room.
int32_t RoomTypeOf(const TargetContext& context);
// Strictly inside the engine's current screen.
bool IsOnScreen(const PathPoint3& point);
// The explosion effect of a kill; null for none.
const char* ExplosionEffectName(int32_t kind, bool sameKind);
// Kinds whose body shows their multiplier.
bool IsNumberKind(int32_t kind);

class Target {
 public:
  enum State : int32_t { kNew = 0, kMoving = 1, kDying = 2 };

  Target(const TargetContext& context, int32_t kind, uint32_t id, int32_t multiplier, float speed, float boxWidth,
         float boxHeight, float param);
  virtual ~Target();
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  // True when the target is finished: past its path's end, or its dying has ended.
  virtual bool Update(float dt, bool frozen);
  // True when the index is past the path's end.
  virtual bool Render(float dx, float dy, float hscale, float vscale);
  virtual bool HitTestBullet(const BulletReading& bullet);
  virtual bool HitTestNet(const BulletReading& net);
  // seat: the view seat of the catching player.
  virtual void Kill(uint16_t seat, int64_t score);

  void SetPause(uint32_t atIndex, uint32_t frames);
  void UpdateOnScreen();
  // path[index]; past the end the last point, and the origin while the path is empty.
  PathPoint3 CurrentPoint() const;
  // The current point lies on the screen; never past the path's end.
  bool CurrentOnScreen() const;
  bool PastPathEnd() const { return index >= path.size(); }

  int32_t kind;
  std::atomic<bool> ready{false};  // written by the path worker as well
  bool onScreen = false;
  int32_t state = kNew;
  uint32_t id;
  int32_t multiplier;
  float speed;
  float boxWidth;
  float boxHeight;
  float param;
  std::unique_ptr<EngineAnimation> liveAnim;
  std::unique_ptr<EngineAnimation> dyingAnim;
  std::unique_ptr<ScorePopup> popup;
  int32_t delay = 0;
  int32_t groupId = 0;
  bool formationMember = false;
  bool sameKind = false;
  int32_t pathType = 0;
  std::vector<PathPoint3> path;
  uint32_t index = 0;
  uint32_t pauseIndex = 0;
  uint32_t pauseFrames = 0;
  uint32_t pauseCount = 0;

 protected:
  // The base update; number targets skip the delay and the pause.
  bool StepAlongPath(float dt, bool frozen, bool withDelayAndPause);
  // The base drawing; number targets skip the delay and the tint.
  bool DrawBody(float dx, float dy, float hscale, float vscale, bool plain);
  // A hit test's first steps: ready, on screen, moving, and the bullet's lock.
  bool Touchable(const BulletReading& bullet) const;
  // Box test against the kind's rotated hit box; the circle kinds test a circle instead.
  virtual bool Touches(const BulletReading& bullet) const;
  bool TouchesCircle(const BulletReading& bullet) const;
  // The dying phase of an animation that cannot run out by itself ends with the popup.
  bool DyingGoesOn() const;
  // A copy of a resource animation, or null.
  std::unique_ptr<EngineAnimation> CopyAnimation(const char* name) const;
  std::unique_ptr<EngineAnimation> CopyFish(int32_t number, bool dying) const;

  const TargetContext& context_;

 private:
  void ReportNumberHit(const BulletReading& bullet);
};

// An animation that owns no frame stepping of its own keeps its turn angle in its speed.
float SpinAngleOf(const EngineAnimation* animation);
void TurnBy(EngineAnimation* animation, float step);
// An animation that stops by itself: present, not looping, and a positive finite frame rate.
bool RunsOut(const EngineAnimation* animation);
