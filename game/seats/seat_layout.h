#pragma once
// Where each view seat's parts stand in the design space (1366 x 768), and how the seat is turned.

#include <cstdint>

#include "game/geometry/path_geometry.h"

// Angles in single precision, as the aiming angles are kept.
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kThreeHalfPi = 4.712389f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kFiveHalfPi = 7.853982f;
constexpr float kDesignWidth = 1366.0f;
constexpr float kDesignHeight = 768.0f;
// Badges circle by ten degrees a frame.
constexpr float kSpinStep = 0.17453294f;

inline bool IsTopRowSeat(uint16_t seat) { return seat < 3; }

struct SeatLayout {
  float rotation;
  PathPoint2 seat, deco, pivot, plate, betDigits, scoreBox, levelBadge, name, scoreDigits, ionCard, critBadge;
};

inline constexpr SeatLayout kSeatLayouts[6] = {
    {kPi, {233, 47}, {233, 41}, {233, 39}, {233, 21}, {233, 25}, {80, 45}, {80, 85}, {50, 5}, {22, 45},
     {180, 162}, {80, 162}},
    {kPi, {700, 47}, {700, 41}, {700, 39}, {700, 21}, {700, 25}, {528, 45}, {528, 85}, {498, 5}, {470, 45},
     {650, 162}, {550, 162}},
    {kPi, {1155, 47}, {1155, 41}, {1155, 39}, {1155, 21}, {1155, 25}, {995, 45}, {995, 85}, {965, 5},
     {935, 45}, {1100, 162}, {1000, 162}},
    {0, {1137, 681}, {1137, 687}, {1137, 689}, {1137, 708}, {1137, 702}, {1295, 683}, {1295, 643},
     {1235, 708}, {1353, 683}, {1190, 566}, {1290, 566}},
    {0, {670, 681}, {670, 687}, {670, 689}, {670, 708}, {670, 702}, {828, 683}, {828, 643}, {768, 708},
     {888, 683}, {720, 566}, {820, 566}},
    {0, {215, 681}, {215, 687}, {215, 689}, {215, 708}, {215, 702}, {375, 683}, {375, 643}, {315, 708},
     {434, 683}, {270, 566}, {370, 566}},
};

// One step of a badge's circling: ten degrees, wrapped once it passes a full turn.
inline float NextSpin(float spin) {
  spin += kSpinStep;
  if (spin > kTwoPi) spin -= kTwoPi;
  return spin;
}
