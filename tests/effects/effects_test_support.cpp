/*
 * Builds the pictures the effects tests register with the recording fake engine: a fixed list of
 * coin, chip, medallion, black water, bar, water and wave pictures, then one full-window
 * background per scene.
 */
#include "tests/effects/effects_test_support.h"

#include <string>

std::vector<PictureSpec> EffectPictures() {
  std::vector<PictureSpec> all = {
      {"coins", true, 20, 20, 10, 10, 8},       {"coin2", true, 30, 30, 15, 15, 8},
      {"jetton", false, 24, 124, 12, 124, 1},   {"jetton_num", true, 10, 14, 5, 7, 10},
      {"jetton_bgc1", false, 40, 16, 20, 8, 1}, {"jetton_bgc2", false, 40, 16, 20, 8, 1},
      {"bingo", true, 100, 100, 50, 50, 4},     {"bingo2", true, 120, 120, 60, 60, 4},
      {"bingo_num", true, 20, 28, 10, 14, 10},  {"score_num", true, 18, 24, 9, 12, 10},
      {"BlackWater", false, 200, 200, 100, 100, 1}, {"message_bg", false, 800, 40, 400, 20, 1},
      {"scene_water", false, 64, 64, 0, 0, 1},  {"scene_wave", true, 160, 768, 0, 0, 4},
  };
  // Scenes 0 to 20 of the backdrop map to scene_bg1 to scene_bg21, so scene 0 is drawn as
  // scene_bg1.
  for (int i = 1; i <= 21; ++i) all.push_back({"scene_bg" + std::to_string(i), false, 1366, 768, 0, 0, 1});
  return all;
}
