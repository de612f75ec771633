/*
 * Supplies the picture list that the panel layout tests register with the recording fake engine,
 * and filters what was drawn by name. Each panel fetches its pictures by these names, and the
 * sizes set where digits and boards land in the expected numbers.
 */
#include "tests/panels/panel_test_support.h"

std::vector<PictureSpec> PanelPictures() {
  // Sprites take w / 2, h / 2 and one frame; digit strips take 0, 0 and eleven frames with the
  // flag set.
  auto sprite = [](const std::string& name, float w, float h) { return PictureSpec{name, false, w, h, w / 2, h / 2, 1}; };
  auto digits = [](const std::string& name, float w, float h) { return PictureSpec{name, true, w, h, 0, 0, 11}; };
  // The sizes feed the layout tests' numbers: the Reel's width of 40 and finishjiangquan's half
  // width of 10.
  return {sprite("Mission_bg", 300, 200),
          sprite("Reel", 40, 30),
          digits("Mission_Time", 12, 16),
          digits("hitfishnum", 10, 14),
          digits("needfishnum", 11, 14),
          digits("jiangquannum", 9, 14),
          sprite("TaskFinshTip", 400, 100),
          digits("finishjiangquan", 20, 30),
          sprite("MatchState", 200, 120),
          sprite("ChallengeMatchkuang", 220, 130),
          sprite("MatchOver", 300, 150),
          digits("MatchStateMyRank", 10, 14),
          digits("MatchStateCount", 8, 14),
          digits("MatchStateScore", 10, 14),
          digits("MatchStateTime", 12, 14),
          digits("MatchOverTime", 30, 40)};
}

// Copies the matching pictures and keeps their draw order, which ExpectRow's cursors rely on.
std::vector<Drawn> Named(const std::vector<Drawn>& drawn, const std::string& name) {
  std::vector<Drawn> named;
  for (const Drawn& d : drawn)
    if (d.name == name) named.push_back(d);
  return named;
}
