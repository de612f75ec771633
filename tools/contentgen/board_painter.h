#pragma once
// The boards over the play field: mission panel and task tip, match panels, the continue-challenge box,
// the chat window's backdrop and scroll parts, the broadcast bar and the prize wheel.

#include "tools/contentgen/sprite_art.h"
#include "tools/contentgen/studio.h"

SpriteArt MissionBoard(Studio& studio);
SpriteArt MissionReel();
SpriteArt TaskFinishBanner(Studio& studio);
SpriteArt MatchStateBoard(Studio& studio, bool challenge);
SpriteArt MatchOverBanner(Studio& studio);
// Width of the continue-challenge box and of the window frame drawn over it.
constexpr int kContinueBoxWidth = 690;
SpriteArt ContinueBox(Studio& studio);
SpriteArt ChatBackdrop(Studio& studio);
SpriteArt ScrollArrow();
SpriteArt ScrollThumb();
SpriteArt BroadcastBar();
SpriteArt WheelFace(Studio& studio);
SpriteArt WheelPointer();
SpriteArt WheelNeedle();
SpriteArt AwardTips(Studio& studio);

// The award angles of the wheel (radians clockwise from straight up), award index 0-4.
extern const float kAwardAngles[5];
