#pragma once
// The play field's backgrounds seen from high above (21 scenes), the drifting light over them, the
// front that sweeps across at a scene change, and the loading screen's panel and bar.

#include "tools/contentgen/sprite_art.h"
#include "tools/contentgen/studio.h"

constexpr int kSceneWidth = 1366;
constexpr int kSceneHeight = 768;

Canvas SceneBackdrop(int number);   // 1-21, the full design size
Canvas WaterFrame(int number);      // 1-16, one step of a 16-frame loop
SpriteArt SceneFront();
Canvas LoadingPanel(Studio& studio);
Canvas LoadingBar();
