#pragma once
// Where the HUD's click and hover areas lie at a window size: the design space (1366 x 768) scaled by
// sx and sy, with some offsets in screen pixels around the middle of the screen.

#include "kit/engine/engine_rect.h"

enum class HudButton { None, Help, Chat, CannonLevel };

struct HudLayout {
  float w, h, sx, sy;  // window size and its scale against the design space

  // The three buttons of the bottom strip.
  HudButton ButtonAt(float x, float y) const;
  // The bottom strip starts 35 design pixels above the window's bottom.
  bool AboveBottomStrip(float y) const { return y < h - 35 * sy; }
  // The help overlay's "do not show again" check box.
  EngineRect HelpCheckBox() const;
  // A press outside the chat window and above the strip (50 design pixels high here) closes the window.
  bool ClosesChatWindow(float x, float y) const;
  // The box of a tip in the middle of the screen and the recharge button on the no-score tip.
  EngineRect TipBox() const;
  EngineRect RechargeButton() const;
  // The mission panel's close button and the task button (taskWidth: its picture's width).
  EngineRect MissionCloseButton() const;
  EngineRect TaskButton(float taskWidth) const;
  // Hover tests, strict on both sides: the hand cursor and the rank board.
  bool OverMissionClose(float x, float y) const;
  bool OverTaskButton(float x, float y, float taskWidth) const;
  bool OverRankIcon(float x, float y, float iconWidth) const;
};

// The vertical scale of the bottom strip: fixed factors for the common physical screen heights, else sy.
float StripVScale(int screenHeight, float sy);
