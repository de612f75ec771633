/*
 * Paints the HUD pieces as SpriteArt: each public function draws paths, Studio panels, captions
 * and labels onto a Canvas sized in screen pixels, then wraps it with Still (one picture,
 * optionally with a hot spot) or Strip (a list of frames plus a number, 12 for the sight and 10
 * for the seat arrow). Studio is passed in by the caller and is used only for panels, text and the
 * check box, so the pieces share no state and can be painted in any order. HudButton and TipPanel
 * are the helpers that several pieces build on.
 */
#include "tools/contentgen/hud_painter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;

const Rgba kGold = Rgba::Hex(0xFFF0C050);
const Rgba kPanelTop = Rgba::Hex(0xE8203850);
const Rgba kPanelBottom = Rgba::Hex(0xE80A1626);

// Draws a Panel over the button's rectangle using base scaled by 1.35 and by 0.7, then centres the
// caption on the rectangle's middle.
void HudButton(Studio& studio, Canvas& c, float x, float y, float w, float h, std::u16string_view caption,
               Rgba base) {
  studio.Panel(c, x, y, w, h, base.Scaled(1.35f), base.Scaled(0.7f), Rgba::Hex(0xFF20140A), h * 0.3f, 2);
  // The caption size is the smaller of 55% of the height and the width over 2.6. Every HUD button
  // is 30 high, so the size is 16.5 unless a button is narrower than about 42.9 pixels; for
  // example, 53 wide gives 20.4, so 16.5 wins.
  studio.Caption(c, caption, x + w * 0.5f, y + h * 0.5f, std::min(h * 0.55f, w / 2.6f));
}

// This is the shared frame for every tip: a w x h canvas with a panel inset 2 pixels on each side.
Canvas TipPanel(Studio& studio, int w, int h) {
  Canvas c(w, h);
  studio.Panel(c, 2, 2, w - 4.0f, h - 4.0f, kPanelTop, kPanelBottom, kGold, 16, 3);
  return c;
}

}  // namespace

// The bar is full width, 1366 by 40. Its hot spot at (0, 40), the bottom-left corner, lets the
// caller place it by that corner.
SpriteArt HudStrip(Studio& studio) {
  const int w = 1366, h = 40;
  Canvas c(w, h);
  Path bar;
  // The bar starts 4 pixels down, leaving the top rows transparent. The 2-pixel line drawn next
  // covers y 3 to 5, overlapping the bar's first row.
  bar.Rect(0, 4, w, h - 4.0f);
  c.Fill(bar, LinearGradient({0, 4}, {0, static_cast<float>(h)}, Rgba::Hex(0xE0283A52), Rgba::Hex(0xF00A121E)));
  Path line;
  line.Rect(0, 3, w, 2);
  c.Fill(line, kGold);
  // Player picture, name, ping and coins.
  Path avatar;
  // The avatar disc is centred at (36, 22) with radius 15. Its gradient centre sits 4 pixels up
  // and left of that point.
  avatar.Ellipse(36, 22, 15, 15);
  c.Fill(avatar, RadialGradient({32, 18}, 18, Rgba::Hex(0xFF9AD0FF), Rgba::Hex(0xFF2A5A90)));
  // Two ellipses form a head and shoulders, both on the disc's vertical centre line at x 36.
  Path head;
  head.Ellipse(36, 18, 5, 5);
  head.Ellipse(36, 30, 9, 5);
  c.Fill(head, Rgba::Hex(0xFFFFFFFF));
  // The label is right-aligned, so it ends at x 170 whatever its measured width.
  studio.Label(c, u"延迟", 170, 22, 14, Rgba::Hex(0xFFB0C8E0), TextAlign::Right);
  Path coin;
  // The coin is at (268, 22), on the same vertical middle as the avatar and labels.
  coin.Ellipse(268, 22, 9, 9);
  c.Fill(coin, RadialGradient({265, 19}, 11, Rgba::Hex(0xFFFFF2A0), Rgba::Hex(0xFFC08010)));
  // This is a dark rounded box from x 282 to 386 and y 9 to 36; nothing is drawn inside it here.
  Path well;
  well.RoundRect(282, 9, 104, 27, 6);
  c.Fill(well, Rgba::Hex(0xC0000000));
  // The buttons: cannon level (800-877), chat (W-222 to W-165) and help (W-58 to W).
  HudButton(studio, c, 802, 8, 73, 30, u"炮台", Rgba::Hex(0xFFB06A20));
  // The right-hand buttons are placed from w, so they stay 220 and 56 pixels from the right edge.
  HudButton(studio, c, w - 220.0f, 8, 53, 30, u"聊天", Rgba::Hex(0xFF2A7AB0));
  HudButton(studio, c, w - 56.0f, 8, 54, 30, u"帮助", Rgba::Hex(0xFF3A9A48));
  // The key hints are right-aligned at w - 250, ending 30 pixels left of the chat button, which
  // starts at w - 220.
  studio.Label(c, u"F4 设置  F12 聊天  S 锁定  Q 解锁", w - 250.0f, 23, 14, Rgba::Hex(0xFFA8B8C8), TextAlign::Right);
  return Still(std::move(c), {0, static_cast<float>(h)});
}

SpriteArt PlayerBox(Studio& studio) {
  const int w = 260, h = 140;
  Canvas c(w, h);
  studio.Panel(c, 2, 2, w - 4.0f, h - 4.0f, Rgba::Hex(0xE0304A68), Rgba::Hex(0xE0101C2C), kGold, 12, 2);
  // The game writes the name, value and title from 25 pixels left of the hot spot; thin rules part them.
  for (float y : {46.0f, 82.0f}) {
    // The rules span x 12 to 248 and split the 140-pixel height at y 46 and y 82.
    Path rule;
    rule.Rect(12, y, w - 24.0f, 1);
    c.Fill(rule, Rgba::Hex(0x80B0C8E0));
  }
  // With the hot spot at x 40, the game's text starts at 40 - 25 = 15, just inside the rules' left
  // end at 12.
  return Still(std::move(c), {40, 75});
}

SpriteArt TaskButton(Studio& studio) {
  const int w = 64, h = 64;
  Canvas c(w, h);
  Path scroll;
  // The scroll body runs from y 6 to 58. The rods drawn next are wider than it (x 6 to 58 against
  // 10 to 54) and cover its top and bottom ends.
  scroll.RoundRect(10, 6, 44, 52, 6);
  c.Fill(scroll, LinearGradient({10, 0}, {54, 0}, Rgba::Hex(0xFFFFF0C8), Rgba::Hex(0xFFD8B070)));
  for (float y : {8.0f, 50.0f}) {
    Path rod;
    rod.RoundRect(6, y, 52, 7, 3);
    c.Fill(rod, Rgba::Hex(0xFF8A4A18));
  }
  // Three ruled lines sit at y 22, 30 and 38, between the rods.
  for (int i = 0; i < 3; ++i) {
    Path line;
    line.Rect(18, 22.0f + i * 8, 28, 2);
    c.Fill(line, Rgba::Hex(0xFF8A6A40));
  }
  // The caption is centred on y 56, over the lower rod, which spans y 50 to 57.
  studio.Caption(c, u"任务", w * 0.5f, 56, 16);
  return Still(std::move(c));
}

SpriteArt ArrowCursor() {
  Canvas c(32, 32);
  Path outline;
  // The black polygon is filled first and the smaller arrow inside it is filled over it, so a thin
  // black border stays visible. For example, the outline's tip is at (1, 1) and the arrow's tip is
  // at (3, 5).
  outline.Polygon({{1, 1}, {1, 25}, {7.5f, 19}, {12, 29}, {17, 27}, {12.5f, 17.5f}, {21, 17.5f}});
  c.Fill(outline, Rgba::Hex(0xFF000000));
  Path arrow;
  arrow.Polygon({{3, 5}, {3, 20.5f}, {8, 15.5f}, {12.8f, 26.2f}, {14.6f, 25.4f}, {10, 15}, {16.5f, 15}});
  c.Fill(arrow, LinearGradient({3, 5}, {14, 26}, Rgba::Hex(0xFFFFFFFF), Rgba::Hex(0xFFC8D8E8)));
  // The hot spot (1, 1) is the outline's tip, the first vertex of the black polygon.
  return Still(std::move(c), {1, 1});
}

SpriteArt HandCursor() {
  Canvas c(32, 32);
  Path hand;
  hand.RoundRect(9, 1, 7, 18, 3.5f);       // pointing finger
  hand.RoundRect(16, 10, 6, 10, 3);
  hand.RoundRect(22, 12, 5, 9, 2.5f);
  hand.RoundRect(4, 13, 5, 9, 2.5f);
  hand.RoundRect(6, 16, 21, 14, 5);
  // The hand is filled four times in black, shifted one pixel left, right, up and down, and then
  // drawn itself on top, leaving a 1-pixel outline. The seat arrow, help pointer, chat bubble and
  // trophy use the same trick with shifts of 1.5 or 1.2 pixels.
  for (Point d : {Point{1, 0}, Point{-1, 0}, Point{0, 1}, Point{0, -1}})
    c.Fill(hand.Transformed(Affine::Translate(d.x, d.y)), Rgba::Hex(0xFF000000));
  c.Fill(hand, LinearGradient({0, 0}, {0, 30}, Rgba::Hex(0xFFFFFFFF), Rgba::Hex(0xFFE0D0C0)));
  // The hot spot (12, 1) is the top of the pointing finger, whose rect runs from x 9 to 16 and
  // starts at y 1.
  return Still(std::move(c), {12, 1});
}

SpriteArt AimSight() {
  const int size = 64, frames = 8;
  std::vector<Canvas> out;
  for (int i = 0; i < frames; ++i) {
    Canvas c(size, size);
    float m = size * 0.5f;
    // Each frame turns the ring by a further pi/16, reaching 7 pi/16 on the last frame. The four
    // arcs repeat every pi/2, so the next step (pi/2) looks like frame 0 and the loop has no jump.
    float spin = i * kPi / 2 / frames;
    Path ring;
    for (int k = 0; k < 4; ++k) {
      // Each arc spans pi/2 - 0.5, about 1.07 radians. That leaves 0.5-radian gaps, which on frame
      // 0 are centred on the horizontal and vertical axes.
      float a0 = spin + k * kPi / 2 + 0.25f, a1 = a0 + kPi / 2 - 0.5f;
      std::vector<Point> pts;
      // Nine points along the outer radius 26, then nine back along the inner radius 22, close
      // each arc into a 4-pixel-thick band.
      for (int s = 0; s <= 8; ++s) {
        float a = a0 + (a1 - a0) * s / 8;
        pts.push_back({m + std::cos(a) * 26, m + std::sin(a) * 26});
      }
      for (int s = 8; s >= 0; --s) {
        float a = a0 + (a1 - a0) * s / 8;
        pts.push_back({m + std::cos(a) * 22, m + std::sin(a) * 22});
      }
      ring.Polygon(pts);
    }
    // A copy offset by (1, 1) is filled first in half-transparent black as a drop shadow.
    Path shadow = ring.Transformed(Affine::Translate(1, 1));
    c.Fill(shadow, Rgba{0, 0, 0, 0.5f});
    c.Fill(ring, Rgba::Hex(0xFFFF5040));
    Path cross;
    // Each cross line runs from 12 to 26 pixels out from the centre, reaching the ring's outer
    // radius.
    cross.Line(m, 6, m, 20, 2.5f);
    cross.Line(m, 44, m, 58, 2.5f);
    cross.Line(6, m, 20, m, 2.5f);
    cross.Line(44, m, 58, m, 2.5f);
    c.Fill(cross, Rgba::Hex(0xFFFFFFFF));
    Path dot;
    // The centre dot grows from radius 2.5 to 3.5 on frames 0 and 4, so it pulses twice per loop.
    dot.Ellipse(m, m, 2.5f + (i % 4 == 0 ? 1 : 0), 2.5f + (i % 4 == 0 ? 1 : 0));
    c.Fill(dot, Rgba::Hex(0xFFFF3020));
    out.push_back(std::move(c));
  }
  return Strip(std::move(out), 12);
}

SpriteArt ChairArrow(Studio& studio) {
  const int w = 196, h = 64, frames = 8;
  std::vector<Canvas> out;
  for (int i = 0; i < frames; ++i) {
    Canvas c(w, h);
    // The arrow sways by 8 sin(2 pi i / 8). Frame 2 gives x = 14 + 8 = 22 and frame 6 gives x = 6,
    // so the tip moves between 6 and 22.
    float shift = 8 * std::sin(2 * kPi * i / frames);
    float x = 6 + shift + 8;
    Path arrow;
    // The arrow points left with its tip at (x, 32). Its shaft runs from x+28 to x+60, between y
    // 20 and 44.
    arrow.Polygon({{x, h * 0.5f}, {x + 28, 8}, {x + 28, 20}, {x + 60, 20}, {x + 60, h - 20.0f}, {x + 28, h - 20.0f},
                   {x + 28, h - 8.0f}});
    for (Point d : {Point{1.5f, 0}, Point{-1.5f, 0}, Point{0, 1.5f}, Point{0, -1.5f}})
      c.Fill(arrow.Transformed(Affine::Translate(d.x, d.y)), Rgba::Hex(0xFF402000));
    c.Fill(arrow, LinearGradient({0, 8}, {0, h - 8.0f}, Rgba::Hex(0xFFFFF080), Rgba::Hex(0xFFFF9010)));
    // The caption starts 4 pixels past the shaft's end, so it sways with the arrow.
    studio.Caption(c, u"您的位置", x + 64, h * 0.5f, 22, TextAlign::Left);
    out.push_back(std::move(c));
  }
  SpriteArt art = Strip(std::move(out), 10);
  // The hot spot is placed on the left edge at mid-height, 6 to 22 pixels left of the swaying tip.
  art.hotSpot = {0, h * 0.5f};
  return art;
}

SpriteArt ChatBubble() {
  const int w = 170, h = 82;
  Canvas c(w, h);
  Path bubble;
  bubble.RoundRect(2, 2, w - 4.0f, 64, 16);
  // A tail triangle hangs below the 64-high rounded body, reaching down to y 80.
  bubble.Polygon({{24, 60}, {48, 60}, {20, h - 2.0f}});
  for (Point d : {Point{1.5f, 0}, Point{-1.5f, 0}, Point{0, 1.5f}, Point{0, -1.5f}})
    c.Fill(bubble.Transformed(Affine::Translate(d.x, d.y)), Rgba::Hex(0xFF283848));
  c.Fill(bubble, LinearGradient({0, 2}, {0, 66}, Rgba::Hex(0xF04A78A8), Rgba::Hex(0xF0203C60)));
  // The hot spot (65, 28) lies inside the body, left of its centre.
  return Still(std::move(c), {65, 28});
}

// The panel size depends on the kind. Every branch returns, and NoCoins shares the default branch,
// so a value outside the enumerators also gets the NoCoins picture.
SpriteArt Tip(Studio& studio, TipKind kind) {
  Rgba warn = Rgba::Hex(0xFFFFE070);
  switch (kind) {
    case TipKind::IdleLeave: {
      Canvas c = TipPanel(studio, 700, 110);
      // The two halves leave a 66-pixel gap on the line at y 55. The gap runs from x 434, where
      // the right-aligned part ends, to x 500, where the left-aligned part starts.
      studio.Caption(c, u"长时间未开炮，将在", 350 + 84, 55, 26, TextAlign::Right);
      studio.Caption(c, u"秒后离开游戏", 350 + 150, 55, 26, TextAlign::Left);
      return Still(std::move(c));
    }
    case TipKind::BetLimit: {
      Canvas c = TipPanel(studio, 640, 120);
      // There are two lines, 28 pixels apart, about the middle at y 60. The first line leaves a
      // gap from x 442 to 548, and the second from x 270 to 430.
      studio.Caption(c, u"已达最高炮，升级到", 320 + 122, 60 - 14, 24, TextAlign::Right);
      studio.Caption(c, u"炮", 320 + 228, 60 - 14, 24, TextAlign::Left);
      studio.Caption(c, u"需要累计", 320 - 50, 60 + 14, 24, TextAlign::Right);
      studio.Caption(c, u"发炮", 320 + 110, 60 + 14, 24, TextAlign::Left);
      return Still(std::move(c));
    }
    case TipKind::LevelRefused: {
      Canvas c = TipPanel(studio, 520, 90);
      studio.Caption(c, u"炮台升级失败，请稍后再试", 260, 45, 26);
      return Still(std::move(c));
    }
    case TipKind::LockRefused: {
      Canvas c = TipPanel(studio, 600, 160);
      studio.Caption(c, u"当前无法锁定目标", 300, 62, 30);
      studio.Label(c, u"（点击提示框关闭）", 300, 118, 18, Rgba::Hex(0xFFC8D8E8), TextAlign::Centre);
      return Still(std::move(c));
    }
    case TipKind::NetLag: {
      Canvas c = TipPanel(studio, 560, 90);
      // This is the only tip that passes warn, after white, as an extra Caption argument.
      studio.Caption(c, u"网络延迟过高，暂时无法开炮", 280, 45, 26, TextAlign::Centre, Rgba::Hex(0xFFFFFFFF), warn);
      return Still(std::move(c));
    }
    case TipKind::NoScore: {
      Canvas c = TipPanel(studio, 600, 160);
      studio.Caption(c, u"您的分数不足，请上分或充值", 300, 28, 26);
      // The button panel is 64 by 54, from (268, 58) to (332, 112). Its caption at y 85 is the
      // middle of that height.
      studio.Panel(c, 300 - 32.0f, 80 - 22.0f, 64, 54, Rgba::Hex(0xFFFFB040), Rgba::Hex(0xFFC05010),
                   Rgba::Hex(0xFF3A1A04), 12, 2);
      studio.Caption(c, u"充值", 300, 85, 22, TextAlign::Centre, Rgba::Hex(0xFFFFFFFF), Rgba::Hex(0xFFFFF0C0));
      studio.Label(c, u"（点击框内关闭提示）", 300, 138, 16, Rgba::Hex(0xFFC8D8E8), TextAlign::Centre);
      return Still(std::move(c));
    }
    case TipKind::NoCoins:
    default: {
      Canvas c = TipPanel(studio, 600, 160);
      studio.Caption(c, u"金币不足，无法上分", 300, 58, 30);
      studio.Label(c, u"请充值后再来，点击框内关闭提示", 300, 112, 18, Rgba::Hex(0xFFC8D8E8), TextAlign::Centre);
      return Still(std::move(c));
    }
  }
}

// The arrow's tip is at the bottom-right corner (132, 104), and its shaft runs up-left to the ends
// at (30, 40) and (44, 26). The caption sits in the opposite, top-left corner.
SpriteArt HelpPointer(Studio& studio) {
  const int w = 140, h = 110;
  Canvas c(w, h);
  Path arrow;
  arrow.Polygon({{w - 8.0f, h - 6.0f}, {w - 50.0f, h - 16.0f}, {w - 36.0f, h - 30.0f}, {30, 40}, {44, 26},
                 {w - 22.0f, h - 44.0f}, {w - 8.0f, h - 58.0f}});
  for (Point d : {Point{1.5f, 0}, Point{-1.5f, 0}, Point{0, 1.5f}, Point{0, -1.5f}})
    c.Fill(arrow.Transformed(Affine::Translate(d.x, d.y)), Rgba::Hex(0xFF402000));
  c.Fill(arrow, LinearGradient({30, 26}, {w - 8.0f, h - 6.0f}, Rgba::Hex(0xFFFFF080), Rgba::Hex(0xFFFF8010)));
  studio.Caption(c, u"点这里看帮助", 4, 14, 18, TextAlign::Left);
  return Still(std::move(c));
}

SpriteArt HelpOverlay(Studio& studio) {
  const int w = 1366, h = 768;
  Canvas c(w, h);
  // Clear covers the whole 1366 by 768 screen with a dark blue at 62% alpha before anything else
  // is drawn.
  c.Clear(Rgba{0, 0, 0.05f, 0.62f});
  // The panel is centred across the screen (283 + 800 + 283 = 1366) and spans y 90 to 610.
  studio.Panel(c, 283, 90, 800, 520, Rgba::Hex(0xE8203850), Rgba::Hex(0xE80A1626), kGold, 20, 4);
  studio.Caption(c, u"游戏帮助", w * 0.5f, 140, 44);
  const char16_t* lines[] = {
      u"鼠标移动：调整炮口方向",
      u"鼠标左键或空格键：发射炮弹",
      u"上下方向键：调节炮弹分数",
      u"左右方向键：上分与下分（按住→键2秒上最大分）",
      u"F10：自动连续发射",
      u"S：锁定目标　　Q：解除锁定",
      u"F4：声音设置　　F12：聊天",
      u"击落敌机得分 = 敌机倍数 × 炮弹分数",
  };
  // Eight lines at 46-pixel steps from y 210 put the last one at 532, inside the panel's bottom at
  // 610. A tenth line, at y 624, would fall below the panel.
  float y = 210;
  for (const char16_t* line : lines) {
    studio.Label(c, line, 340, y, 24, Rgba::Hex(0xFFF4F0E0));
    y += 46;
  }
  // The closing hint at y 640 lies below the panel.
  studio.Label(c, u"点击任意处关闭帮助", w * 0.5f, 640, 20, Rgba::Hex(0xFFB0C8E0), TextAlign::Centre);
  return Still(std::move(c), {0, 0});
}

SpriteArt HelpCheck(Studio& studio, bool ticked) {
  const int w = 150, h = 30;
  Canvas c(w, h);
  Path back;
  back.RoundRect(0, 0, w, h, 8);
  c.Fill(back, Rgba::Hex(0xC0101C2C));
  // The box is inset 4 pixels and is 22 square. The label starts 6 pixels past the box's right
  // edge, at x 32.
  studio.CheckBox(c, 4, 4, 22, ticked);
  studio.Label(c, u"下次不再显示", 32, h * 0.5f, 18, Rgba::Hex(0xFFFFFFFF));
  return Still(std::move(c), {0, 0});
}

// The icon stands at a fixed point beside the match panels' clock and attempt digits, and its width is
// also the side of the square the mouse hovers: a transparent square whose trophy and caption lie in its
// bottom quarter, below the taller (challenge) match panel and above the mission panel.
SpriteArt RankIcon(Studio& studio) {
  const int size = 128;
  Canvas c(size, size);
  Path cup;
  // The cup stays in the bottom quarter, y 96 to 124. Its bowl runs from x 88 to 114 and narrows
  // to a stem at x 99 to 103.
  cup.Polygon({{88, 96}, {114, 96}, {112, 109}, {105, 116}, {97, 116}, {90, 109}});
  cup.Rect(99, 115, 4, 5);
  cup.RoundRect(92, 119, 18, 5, 1.5f);
  // The rings at the bowl's top corners, (88, 102) and (114, 102), form the handles.
  cup.Ring(88, 102, 5, 3);
  cup.Ring(114, 102, 5, 3);
  for (Point d : {Point{1.2f, 0}, Point{-1.2f, 0}, Point{0, 1.2f}, Point{0, -1.2f}})
    c.Fill(cup.Transformed(Affine::Translate(d.x, d.y)), Rgba::Hex(0xFF502A00));
  c.Fill(cup, LinearGradient({88, 0}, {114, 0}, Rgba::Hex(0xFFFFF2A0), Rgba::Hex(0xFFD08A10)));
  // The caption at (60, 110) sits left of the cup, level with it.
  studio.Caption(c, u"排行", 60, 110, 17);
  return Still(std::move(c));
}

SpriteArt RankBoard(Studio& studio) {
  const int w = 660, h = 680;
  Canvas c(w, h);
  studio.Panel(c, 2, 2, w - 4.0f, h - 4.0f, Rgba::Hex(0xF0243C5C), Rgba::Hex(0xF00C1626), kGold, 24, 4);
  studio.Caption(c, u"排行榜", w * 0.5f, 50, 40);
  // With cx = 330 and cy = 340, the column heads sit at y cy - 145 = 195.
  float cx = w * 0.5f, cy = h * 0.5f;
  Rgba head = Rgba::Hex(0xFFB0C8E0);
  studio.Label(c, u"玩家", cx - 275, cy - 145, 16, head);
  studio.Label(c, u"积分", cx, cy - 145, 16, head, TextAlign::Centre);
  studio.Label(c, u"奖励", cx + 185, cy - 145, 16, head);
  for (int i = 0; i < 10; ++i) {
    // The top three rows are 40 apart and the rest 32 apart. The offsets are 0, 40 and 80, then
    // 112 (i = 3) up to 304 (i = 9), so rows run from y 230 to 534; the extra 16 keeps row 3
    // exactly 32 below row 2.
    float o = i < 3 ? 40.0f * i : 32.0f * i + 16;
    float y = cy - 110 + o;
    Path band;
    // Each band starts 15 pixels above its row's y and is 34 high for the top three rows and 28
    // for the rest. Bands alternate between 10% and 5% white.
    band.RoundRect(14, y - 15, w - 28.0f, i < 3 ? 34.0f : 28.0f, 6);
    c.Fill(band, i % 2 ? Rgba{1, 1, 1, 0.05f} : Rgba{1, 1, 1, 0.1f});
    const Rgba medal[3] = {Rgba::Hex(0xFFFFD040), Rgba::Hex(0xFFD8E0E8), Rgba::Hex(0xFFD08850)};
    if (i < 3) {
      Path m;
      m.Ellipse(38, y, 13, 13);
      c.Fill(m, medal[i]);
    }
    // One character covers ranks 1 to 9; rank 10 needs the two-character string.
    std::u16string n = i < 9 ? std::u16string(1, static_cast<char16_t>(u'1' + i)) : u"10";
    // The numbers sit at x 38, on the medals for the top three. They are dark on the medals and
    // white otherwise.
    studio.Label(c, n, 38, y, 16, i < 3 ? Rgba::Hex(0xFF402000) : Rgba::Hex(0xFFFFFFFF), TextAlign::Centre);
  }
  Path own;
  // The own-rank band spans y 575 to 611, centred on cy + 253 = 593. Its heading at y 568 sits
  // just above it.
  own.RoundRect(14, cy + 253 - 18, w - 28.0f, 36, 8);
  c.Fill(own, Rgba::Hex(0x60FFD040));
  studio.Label(c, u"我的排名", 22, cy + 228, 14, head);
  return Still(std::move(c));
}
