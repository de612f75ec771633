#pragma once
// What the command senders read of the seats and of the targets. CannonPanel and TargetManager
// implement these; GameRoom keeps one pointer to each object it owns.

#include <cstdint>

// The seats of the table, by view seat 0-5.
class SeatReadings {
 public:
  virtual ~SeatReadings() = default;
  // The seat's score; 0 for a seat of 6 or more.
  virtual int64_t GetScore(uint16_t seat) const = 0;
  // The seat's busy byte; false for a seat of 6 or more.
  virtual bool IsBusy(uint16_t seat) const = 0;
};

// The kind and flags of a ready target.
struct TargetTraits {
  int32_t kind;
  bool sameKind;
};

// The targets on the play field, for the catch request and the no-target notice.
class TargetReadings {
 public:
  virtual ~TargetReadings() = default;
  // The first ready target with that id (TargetManager::FindById); false when there is none.
  virtual bool FindReady(uint32_t id, TargetTraits* traits) = 0;
  // Ready targets on screen.
  virtual uint32_t CountOnScreen() = 0;
  virtual uint32_t SumMultipliersOnScreen() = 0;
  virtual uint32_t CountKind71OnScreen() = 0;
  virtual uint32_t SumBaseKindOnScreen(int32_t kind) = 0;
  virtual uint32_t SumSameKindOnScreen(int32_t kind) = 0;
  virtual int32_t ChooseRegion(uint32_t id) = 0;
  virtual uint32_t SumRegion(uint32_t id, int32_t region) = 0;
};
