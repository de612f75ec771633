/*
 * Paints the dialog images. Each function builds a Canvas of fixed size, draws panels, paths and
 * captions into it, and returns it. Two helpers make the backgrounds: Window fills the whole
 * canvas with a bordered panel and a centred title, while Frame draws only a gradient border ring
 * and an inner line, with an optional title tab, and leaves the middle transparent. The cannon
 * picture scales down the armoury painter's cannon still.
 */
#include "tools/contentgen/dialog_painter.h"

#include "tools/contentgen/armoury_painter.h"
#include "tools/contentgen/board_painter.h"

namespace {

const Rgba kGold = Rgba::Hex(0xFFF0C050);
const Rgba kLabel = Rgba::Hex(0xFFE8F0F8);

// The panel covers the whole canvas. An empty title, as UploadWindow passes, skips the caption;
// otherwise it is centred 24 pixels from the top.
void Window(Studio& studio, Canvas& c, std::u16string_view title) {
  studio.Panel(c, 0, 0, c.Width(), c.Height(), Rgba::Hex(0xFA2C4C70), Rgba::Hex(0xFA0E1A2C), kGold, 16, 4);
  if (!title.empty()) studio.Caption(c, title, c.Width() * 0.5f, 24, 24);
}

// A frame whose inside stays clear, for windows drawn over a backdrop of the game's own.
void Frame(Studio& studio, Canvas& c, std::u16string_view title, float titleY) {
  // Each ring is an outer rounded rectangle with a reversed inner one appended. The first leaves
  // an 8-pixel gold border, and the second a dark line from 10 to 12 pixels in; the middle stays
  // unfilled.
  int w = c.Width(), h = c.Height();
  Path outer;
  outer.RoundRect(0, 0, w, h, 18);
  Path inner;
  inner.RoundRect(8, 8, w - 16.0f, h - 16.0f, 12);
  outer.Append(inner.Reversed());
  c.Fill(outer, LinearGradient({0, 0}, {0, static_cast<float>(h)}, Rgba::Hex(0xFFFFE8A0), Rgba::Hex(0xFFA0640C)));
  Path line;
  line.RoundRect(10, 10, w - 20.0f, h - 20.0f, 11);
  line.Append([&] {
    Path in2;
    in2.RoundRect(12, 12, w - 24.0f, h - 24.0f, 10);
    return in2.Reversed();
  }());
  c.Fill(line, Rgba::Hex(0xFF5A3408));
  if (!title.empty()) {
    TextStyle style;
    style.size = 20;
    style.bold = true;
    // The tab starts at x 20 and the text at 40, so adding 40 to the text width leaves 20 pixels
    // on each side. The tab is 28 high and centred on titleY.
    float tw = studio.Text().Measure(title, style) + 40;
    Path tab;
    tab.RoundRect(20, titleY - 14, tw, 28, 12);
    c.Fill(tab, Rgba::Hex(0xFFA0640C));
    studio.Caption(c, title, 40, titleY, 20, TextAlign::Left);
  }
}

}  // namespace

Canvas ChatFrame(Studio& studio) {
  Canvas c(420, 300);
  Frame(studio, c, u"聊天", 25);
  return c;
}

Canvas SettingsWindow(Studio& studio) {
  Canvas c(400, 400);
  Window(studio, c, u"游戏设置");
  studio.Label(c, u"背景音乐", 76, 120, 18, kLabel);
  studio.Label(c, u"游戏音效", 76, 186, 18, kLabel);
  studio.Label(c, u"退出时提示", 76, 315, 18, kLabel);
  studio.Label(c, u"音效音量", 290, 153, 15, kLabel);
  studio.Label(c, u"音乐音量", 290, 219, 15, kLabel);
  return c;
}

Canvas UploadWindow(Studio& studio) {
  Canvas c(380, 130);
  Window(studio, c, {});
  studio.Label(c, u"上传背景音乐", 24, 14, 14, kGold);
  Path field;
  field.RoundRect(20, 26, 262, 34, 6);
  c.Fill(field, Rgba::Hex(0xFFE8EEF4));  // light: the path label writes in black
  return c;
}

Canvas CannonLevelWindow(Studio& studio) {
  Canvas c(460, 300);
  Window(studio, c, u"炮台升级");
  studio.Label(c, u"选择每次发射的炮管数", 230, 60, 16, kLabel, TextAlign::Centre);
  return c;
}

Canvas ContinueFrame(Studio& studio) {
  Canvas c(kContinueBoxWidth, 470);
  // The title is empty, so titleY is not used and no tab is drawn.
  Frame(studio, c, {}, 0);
  return c;
}

Canvas CheckBoxPair(Studio& studio) {
  Canvas c(56, 28);
  // There are two 24-pixel boxes at x 2 and 30, which fill the 56 x 28 canvas with a 2-pixel
  // margin.
  studio.CheckBox(c, 2, 2, 24, false);
  studio.CheckBox(c, 30, 2, 24, true);
  return c;
}

Canvas SliderTrack() {
  Canvas c(240, 12);
  Path track;
  track.RoundRect(0, 0, 240, 12, 6);
  c.Fill(track, LinearGradient({0, 0}, {0, 12}, Rgba::Hex(0xFF0A0E14), Rgba::Hex(0xFF3A4654)));
  return c;
}

Canvas SliderFill() {
  Canvas c(240, 12);
  Path fill;
  fill.RoundRect(1, 1, 238, 10, 5);
  c.Fill(fill, LinearGradient({0, 0}, {240, 0}, Rgba::Hex(0xFF40C0FF), Rgba::Hex(0xFF40FF90)));
  return c;
}

Canvas SliderMarker() {
  Canvas c(18, 26);
  Path knob;
  knob.RoundRect(1, 1, 16, 24, 6);
  c.Fill(knob, LinearGradient({0, 0}, {18, 0}, Rgba::Hex(0xFFFFF4C0), Rgba::Hex(0xFFC08010)));
  Path grip;
  // Draws three grip bars, 1.5 pixels high, at y 8, 12 and 16 on the knob.
  for (int i = 0; i < 3; ++i) grip.Rect(5, 8.0f + i * 4, 8, 1.5f);
  c.Fill(grip, Rgba::Hex(0xFF5A3408));
  return c;
}

Canvas CannonBoard() {
  Canvas c(160, 130);
  Path board;
  board.RoundRect(0, 0, 160, 130, 14);
  c.Fill(board, RadialGradient({80, 60}, 100, Rgba::Hex(0xFF3A5A80), Rgba::Hex(0xFF0A1422)));
  Path ring;
  ring.Ring(80, 92, 46, 40);
  c.Fill(ring, Rgba::Hex(0xC0F0C050));
  return c;
}

// level must be 1 to 3, because it indexes both the colour and the name arrays as level - 1.
Canvas LevelMark(Studio& studio, int level) {
  Canvas c(96, 28);
  const Rgba base[3] = {Rgba::Hex(0xFF4A8A4A), Rgba::Hex(0xFF3A6AB0), Rgba::Hex(0xFFB04A20)};
  studio.Panel(c, 1, 1, 94, 26, base[level - 1].Scaled(1.4f), base[level - 1].Scaled(0.7f), kGold, 10, 2);
  const char16_t* names[3] = {u"一级炮台", u"二级炮台", u"三级炮台"};
  studio.Caption(c, names[level - 1], 48, 14, 17);
  return c;
}

// The dialog places the cannon at (175, 80) and the level mark below it at (170, 185): the cannon is
// shown smaller so that it ends above the mark.
Canvas CannonPicture(int size, bool raised) {
  SpriteArt art = CannonStill(CannonKind{size + 1, false, true, raised});
  const Canvas& still = art.frames.front();
  // Transforms apply right to left: shift so the still's centre is at x 0, scale by 0.78, then
  // shift back and down 1 pixel. A still 128 high ends about 101 high, inside the 102-pixel
  // canvas.
  const float scale = 0.78f, cx = still.Width() * 0.5f;
  Canvas c(still.Width(), 102);
  c.Draw(still, Affine::Translate(cx, 1) * Affine::Scale(scale, scale) * Affine::Translate(-cx, 0));
  return c;
}

// Draws four 44 x 50 frames side by side. The first three are orange lit by 1.0, 1.3 and 0.8; the
// fourth is grey dimmed to 0.5. With up, the triangle's tip is at cx + 10; otherwise it is at cx -
// 10.
Canvas ArrowButton(Studio& studio, bool up) {
  const int w = 44, h = 50;
  Canvas strip(w * 4, h);
  const float light[4] = {1.0f, 1.3f, 0.8f, 0.5f};
  for (int i = 0; i < 4; ++i) {
    float x = static_cast<float>(i * w);
    Rgba face = (i == 3 ? Rgba::Hex(0xFF808080) : Rgba::Hex(0xFFE09020)).Scaled(light[i]);
    studio.Panel(strip, x + 1, 1, w - 2.0f, h - 2.0f, face.Scaled(1.2f), face.Scaled(0.7f), Rgba::Hex(0xFF3A1A04), 10, 2);
    Path arrow;
    float cx = x + w * 0.5f, cy = h * 0.5f;
    if (up) arrow.Polygon({{cx + 10, cy}, {cx - 8, cy - 14}, {cx - 8, cy + 14}});
    else arrow.Polygon({{cx - 10, cy}, {cx + 8, cy - 14}, {cx + 8, cy + 14}});
    strip.Fill(arrow, Rgba::Hex(0xFFFFFFFF));
  }
  return strip;
}
