#include "tools/contentgen/board_painter.h"

#include <cmath>
#include <string>

const float kAwardAngles[5] = {0.0f, 1.1566371f, 2.4132743f, 3.6699114f, 4.3982296f};

namespace {

constexpr float kPi = 3.14159265358979f;
const Rgba kGold = Rgba::Hex(0xFFF0C050);
const Rgba kLabel = Rgba::Hex(0xFFB8D0E8);

// The board: across the canvas 2 pixels in from its sides, `height` tall from 2 pixels below its top.
void Board(Studio& studio, Canvas& c, float height) {
  studio.Panel(c, 2, 2, c.Width() - 4.0f, height, Rgba::Hex(0xE8284868), Rgba::Hex(0xE80C1828), kGold, 14, 3);
}

}  // namespace

// The panel is drawn with its middle at (W - 150, 260); the game places the rows, the timer and the close
// button at fixed points around that: the reels at 190 and 300, the counts at 245 and 355, the timer
// ending at 390 and 12 pixels from the right edge, the close button at (W - 240, 285). The hot spot
// lies above the middle so that the board reaches below the timer, and the rows sit on its bands.
SpriteArt MissionBoard(Studio& studio) {
  const int w = 300, h = 260;
  Canvas c(w, h);
  Board(studio, c, 244);  // to 246, below the rows; the hot spot puts row 0 at y 164 on the screen
  for (int r = 0; r < 2; ++r) {
    const float y = 110.0f * r;
    Path band;
    band.RoundRect(9, y + 7, w - 18.0f, 88, 10);
    c.Fill(band, Rgba{1, 1, 1, 0.08f});
    studio.Label(c, u"奖券", 120, y + 26, 14, kLabel, TextAlign::Right);
    studio.Label(c, u"击落 / 目标", 16, y + 58, 13, kLabel);
  }
  studio.Caption(c, u"当前任务", 16, 26, 17, TextAlign::Left);
  studio.Label(c, u"剩余时间", 16, 216, 13, kLabel);
  Path close;
  close.RoundRect(61, 122, 28, 28, 6);
  c.Fill(close, Rgba::Hex(0xFFC03020));
  Path x;
  x.Line(68, 129, 82, 143, 3);
  x.Line(82, 129, 68, 143, 3);
  c.Fill(x, Rgba::Hex(0xFFFFFFFF));
  return Still(std::move(c), {w * 0.5f, 96});
}

// 60 wide: the mission panel places its counts in reel widths from the right edge. The scroll fills
// the right part only: the reward's units digit stands 22 pixels left of the reel's middle.
SpriteArt MissionReel() {
  const int w = 60, h = 40;
  Canvas c(w, h);
  Path paper;
  paper.RoundRect(24, 8, 28, h - 16.0f, 3);
  c.Fill(paper, LinearGradient({0, 8}, {0, h - 8.0f}, Rgba::Hex(0xFFFFF4D0), Rgba::Hex(0xFFD8B070)));
  for (float x : {20.0f, 50.0f}) {
    Path roll;
    roll.RoundRect(x, 4, 8, h - 8.0f, 4);
    c.Fill(roll, LinearGradient({x, 0}, {x + 8, 0}, Rgba::Hex(0xFFB06A28), Rgba::Hex(0xFF5A2A08)));
  }
  Path ticket;
  ticket.RoundRect(33, 14, 12, 12, 3);
  c.Fill(ticket, Rgba::Hex(0xFFE04030));
  return Still(std::move(c));
}

SpriteArt TaskFinishBanner(Studio& studio) {
  const int w = 560, h = 120;
  Canvas c(w, h);
  studio.Panel(c, 2, 2, w - 4.0f, h - 4.0f, Rgba::Hex(0xF0B83A20), Rgba::Hex(0xF0601008), kGold, 20, 4);
  studio.Caption(c, u"恭喜完成任务！", w * 0.5f, 34, 30);
  studio.Caption(c, u"获得奖券", w * 0.5f + 190, 65, 26, TextAlign::Right);
  return Still(std::move(c));
}

SpriteArt MatchStateBoard(Studio& studio, bool challenge) {
  const int w = 260, h = challenge ? 125 : 100;
  Canvas c(w, h);
  Board(studio, c, c.Height() - 4.0f);
  if (challenge) {
    const char16_t* labels[] = {u"排名/场次", u"最高积分", u"当前积分", u"挑战次数", u"剩余时间"};
    const float ys[] = {22, 45, 66, 88, 108};
    for (int i = 0; i < 5; ++i) studio.Label(c, labels[i], 12, ys[i], 14, kLabel);
    studio.Label(c, u"/", 205, 88, 16, Rgba::Hex(0xFFFFFFFF), TextAlign::Centre);
  } else {
    const char16_t* labels[] = {u"排名/场次", u"最高积分", u"当前积分", u"剩余时间"};
    const float ys[] = {24, 44, 65, 87};
    for (int i = 0; i < 4; ++i) studio.Label(c, labels[i], 12, ys[i], 14, kLabel);
  }
  return Still(std::move(c));
}

SpriteArt MatchOverBanner(Studio& studio) {
  const int w = 480, h = 160;
  Canvas c(w, h);
  studio.Panel(c, 2, 2, w - 4.0f, h - 4.0f, Rgba::Hex(0xF0203C60), Rgba::Hex(0xF0081020), kGold, 22, 4);
  studio.Caption(c, u"比赛即将结束", w * 0.5f, 46, 38);
  studio.Label(c, u"秒", w * 0.5f + 80, h * 0.5f + 20, 22, Rgba::Hex(0xFFFFFFFF), TextAlign::Left);
  return Still(std::move(c));
}

// The values are drawn from fixed points of the box: the three best scores 180 pixels apart, each
// field holding seven digits of "bestscorenum"; the rows hold ten digits.
SpriteArt ContinueBox(Studio& studio) {
  const int w = kContinueBoxWidth, h = 470;
  Canvas c(w, h);
  studio.Panel(c, 2, 2, w - 4.0f, h - 4.0f, Rgba::Hex(0xF8284A70), Rgba::Hex(0xF80A1626), kGold, 26, 4);
  studio.Caption(c, u"继续挑战", w * 0.5f, 52, 40);
  studio.Label(c, u"本场最高分", 40, 92, 20, kLabel);
  const char16_t* places[3] = {u"第一名", u"第二名", u"第三名"};
  for (int i = 0; i < 3; ++i) {
    float x = 150.0f + 180 * i;
    Path slot;
    slot.RoundRect(x - 4, 128, 164, 34, 8);
    c.Fill(slot, Rgba{0, 0, 0, 0.35f});
    studio.Label(c, places[i], x - 4, 118, 14, kGold);
  }
  const char16_t* rows[3] = {u"本次得分：", u"当前排名：", u"剩余次数："};
  const float ys[3] = {210, 278, 338};
  for (int i = 0; i < 3; ++i) {
    studio.Label(c, rows[i], 60, ys[i], 22, Rgba::Hex(0xFFFFFFFF));
    Path slot;
    slot.RoundRect(165, ys[i] - 18, 330, 36, 8);
    c.Fill(slot, Rgba{0, 0, 0, 0.35f});
  }
  studio.Label(c, u"分数已用完，是否继续挑战？", w * 0.5f, 376, 18, kLabel, TextAlign::Centre);
  return Still(std::move(c));
}

SpriteArt ChatBackdrop(Studio& studio) {
  const int w = 420, h = 300;
  Canvas c(w, h);
  studio.Panel(c, 0, 0, w, h, Rgba::Hex(0xF8D8E8F4), Rgba::Hex(0xF8A8C0D8), Rgba::Hex(0xFF305070), 14, 3);
  Path list;
  list.RoundRect(40, 50, 333, 185, 6);
  c.Fill(list, Rgba::Hex(0xFFFFFFFF));
  Path track;
  track.RoundRect(w * 0.5f + 155, h * 0.5f - 95, 16, 180, 6);
  c.Fill(track, Rgba::Hex(0xFFC8D4E0));
  Path input;
  input.RoundRect(62, 240, 222, 26, 6);
  c.Fill(input, Rgba::Hex(0xFFFFFFFF));
  return Still(std::move(c));
}

SpriteArt ScrollArrow() {
  Canvas c(22, 22);
  Path box;
  box.RoundRect(1, 1, 20, 20, 4);
  c.Fill(box, LinearGradient({0, 0}, {0, 22}, Rgba::Hex(0xFF7AA8D8), Rgba::Hex(0xFF2A5A90)));
  Path arrow;
  arrow.Polygon({{11, 5}, {17, 15}, {5, 15}});
  c.Fill(arrow, Rgba::Hex(0xFFFFFFFF));
  return Still(std::move(c));
}

SpriteArt ScrollThumb() {
  Canvas c(16, 34);
  Path thumb;
  thumb.RoundRect(1, 1, 14, 32, 6);
  c.Fill(thumb, LinearGradient({0, 0}, {16, 0}, Rgba::Hex(0xFF9AC0E8), Rgba::Hex(0xFF3A6AA0)));
  for (int i = 0; i < 3; ++i) {
    Path grip;
    grip.Rect(4, 12.0f + i * 4, 8, 1.5f);
    c.Fill(grip, Rgba::Hex(0xFFFFFFFF));
  }
  return Still(std::move(c));
}

// Centred on the screen; narrow enough to end left of the mission panel at the right edge.
SpriteArt BroadcastBar() {
  const int w = 720, h = 52;
  Canvas c(w, h);
  Path bar;
  bar.RoundRect(0, 0, w, h, h * 0.5f);
  c.Fill(bar, LinearGradient({0, 0}, {0, static_cast<float>(h)}, Rgba::Hex(0xC0304868), Rgba::Hex(0xC0081424)));
  Path rim;
  rim.RoundRect(0, 0, w, h, h * 0.5f);
  rim.Append([&] {
    Path inner;
    inner.RoundRect(2, 2, w - 4.0f, h - 4.0f, h * 0.5f - 2);
    return inner.Reversed();
  }());
  c.Fill(rim, kGold.WithAlpha(0.8f));
  Path horn;  // a loudspeaker at the left end
  horn.Polygon({{18, 20}, {26, 20}, {40, 10}, {40, 42}, {26, 32}, {18, 32}});
  c.Fill(horn, kGold);
  return Still(std::move(c));
}

// The wheels of the middle seats of both rows stand 256 pixels apart: each wheel, pointer included,
// reaches at most 116 pixels from its middle.
SpriteArt WheelFace(Studio& studio) {
  const int size = 232;
  const float r = 110, cx = size * 0.5f, cy = size * 0.5f;
  Canvas c(size, size);
  Path rim;
  rim.Ellipse(cx, cy, r + 4, r + 4);
  c.Fill(rim, Rgba::Hex(0xFF4A2A08));
  const Rgba colours[5] = {Rgba::Hex(0xFFE04040), Rgba::Hex(0xFFF0A020), Rgba::Hex(0xFF40B050),
                           Rgba::Hex(0xFF3A80E0), Rgba::Hex(0xFFA050D0)};
  const char16_t* marks[5] = {u"壹", u"贰", u"叁", u"肆", u"伍"};
  for (int k = 0; k < 5; ++k) {
    float prev = kAwardAngles[(k + 4) % 5] - (k == 0 ? 2 * kPi : 0);
    float next = kAwardAngles[(k + 1) % 5] + (k == 4 ? 2 * kPi : 0);
    float a0 = (prev + kAwardAngles[k]) * 0.5f, a1 = (kAwardAngles[k] + next) * 0.5f;
    // Clockwise from up on the screen: screen angle = award angle - pi/2.
    Path sector;
    sector.Sector(cx, cy, r, a0 - kPi / 2, a1 - kPi / 2);
    c.Fill(sector, RadialGradient({cx, cy}, r, colours[k].Scaled(1.3f), colours[k].Scaled(0.8f)));
    float a = kAwardAngles[k] - kPi / 2;
    Canvas label(40, 40);
    studio.Caption(label, marks[k], 20, 20, 30);
    c.Draw(label, Affine::Translate(cx + std::cos(a) * r * 0.68f, cy + std::sin(a) * r * 0.68f) *
                      Affine::Rotate(kAwardAngles[k]) * Affine::Translate(-20, -20));
  }
  for (int k = 0; k < 20; ++k) {
    float a = 2 * kPi * k / 20;
    Path bulb;
    bulb.Ellipse(cx + std::cos(a) * (r - 1), cy + std::sin(a) * (r - 1), 3, 3);
    c.Fill(bulb, k % 2 ? Rgba::Hex(0xFFFFF8C0) : Rgba::Hex(0xFFFFC040));
  }
  return Still(std::move(c));
}

// The hot spot, 150 pixels below the top, also sets how far the wheel stands from its cannon; the arrow
// reaches 114 pixels from the wheel's middle.
SpriteArt WheelPointer() {
  const int w = 60, h = 170;
  Canvas c(w, h);
  Path arrow;
  arrow.Polygon({{8, 36}, {w - 8.0f, 36}, {w * 0.5f, 62}});
  for (Point d : {Point{1.5f, 0}, Point{-1.5f, 0}, Point{0, 1.5f}, Point{0, -1.5f}})
    c.Fill(arrow.Transformed(Affine::Translate(d.x, d.y)), Rgba::Hex(0xFF401800));
  c.Fill(arrow, LinearGradient({0, 36}, {0, 62}, Rgba::Hex(0xFFFFF080), Rgba::Hex(0xFFE06010)));
  return Still(std::move(c), {w * 0.5f, 150});
}

SpriteArt WheelNeedle() {
  const int w = 40, h = 140;
  Canvas c(w, h);
  Path needle;
  needle.Polygon({{w * 0.5f, 4}, {w * 0.5f + 7, 100}, {w * 0.5f - 7, 100}});
  c.Fill(needle, LinearGradient({w * 0.5f - 7, 0}, {w * 0.5f + 7, 0}, Rgba::Hex(0xFFFFFFFF), Rgba::Hex(0xFFB0B8C0)));
  Path hub;
  hub.Ellipse(w * 0.5f, 110, 16, 16);
  c.Fill(hub, RadialGradient({w * 0.5f - 4, 106}, 18, Rgba::Hex(0xFFFFF0A0), Rgba::Hex(0xFFB07010)));
  return Still(std::move(c), {w * 0.5f, 110});
}

SpriteArt AwardTips(Studio& studio) {
  const int w = 220, h = 56;
  const char16_t* names[5] = {u"一等奖", u"二等奖", u"三等奖", u"四等奖", u"五等奖"};
  std::vector<Canvas> frames;
  for (const char16_t* name : names) {
    Canvas c(w, h);
    studio.Panel(c, 2, 2, w - 4.0f, h - 4.0f, Rgba::Hex(0xF8E04030), Rgba::Hex(0xF8801010), kGold, h * 0.45f, 3);
    studio.Caption(c, std::u16string(u"恭喜获得") + name, w * 0.5f, h * 0.5f, 26);
    frames.push_back(std::move(c));
  }
  SpriteArt art = Strip(std::move(frames), 1, "FORWARD,NOLOOP");
  return art;
}
