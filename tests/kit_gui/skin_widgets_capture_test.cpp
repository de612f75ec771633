// The skinned widgets drawn by the real engine, headless, from the game's own dialog images: a settings
// window with check boxes, sliders and buttons, read back from the screen and compared with the images.
// SKIN_WIDGETS_CAPTURE=<file.png> also writes the frame.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kit/gui/gui_root.h"
#include "kit/gui/skin_button.h"
#include "kit/gui/skin_check_box.h"
#include "kit/gui/skin_slider.h"
#include "kit/gui/skin_window.h"
#include "tests/kit_gui/headless_screen.h"

namespace {

// Draws a settings window built from the game's dialog images on the real engine, headless. The
// screen is started before GuiRoot::Init, and the widgets are built and attached under the GUI
// lock before one frame is drawn and read back. Each image is then loaded again through the
// engine, and Shown measures which share of its opaque pixels the screen shows unchanged at the
// place where the widget should have drawn that part. Every check demands a share above 0.98, so a
// wrong frame, half or offset shows as a low share.
constexpr int kWidth = 480;
constexpr int kHeight = 440;
constexpr int kWindowX = 40, kWindowY = 20;

// Paths are relative to the current folder, which must be the game folder, and are loaded from
// .packet files.
const char kBackground[] = "Raviv\\images\\gui\\setDlg.packet";
const char kCheck[] = "Raviv\\images\\gui\\setDlgCheck1.packet";
const char kTrack[] = "Raviv\\images\\gui\\setDlgSlider.packet";
const char kFill[] = "Raviv\\images\\gui\\SetDlgPitch.packet";
const char kThumb[] = "Raviv\\images\\gui\\setDlgThumb.packet";
const char kOk[] = "Raviv\\images\\gui\\BT_OK.packet";
const char kCancel[] = "Raviv\\images\\gui\\BT_CANCLE.packet";
const char kLevel[] = "Raviv\\images\\cannonlv\\Lv2.packet";

// An image's pixels, read through the engine as the widgets load it.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

class SkinWidgetsCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(screen_.Start(&error)) << error;
    ASSERT_TRUE(GuiRoot::Instance()->Init(kWidth, kHeight));
  }
  void TearDown() override { GuiRoot::DestroyInstance(); }

  Picture Load(const char* file) {
    HGE* hge = screen_.Engine();
    Picture picture;
    // When the texture cannot be loaded, an empty Picture is returned, and Shown later gives 0 for
    // it.
    HTEXTURE texture = hge->Texture_Load(file);
    if (!texture) return picture;
    picture.width = hge->Texture_GetWidth(texture, true);
    picture.height = hge->Texture_GetHeight(texture, true);
    // The texture can be wider than the image, for example padded to a power of two, so its width
    // is the row stride, while the sizes read with true are the image's own.
    const int stride = hge->Texture_GetWidth(texture);
    const uint32_t* pixels = hge->Texture_Lock(texture, true);
    // The rows are copied one by one, which drops the padding past picture.width; if the lock
    // returns null, no rows are copied.
    for (int y = 0; pixels && y < picture.height; ++y) {
      picture.pixels.insert(picture.pixels.end(), pixels + y * stride, pixels + y * stride + picture.width);
    }
    hge->Texture_Unlock(texture);
    // The texture is freed right away, because only the copied pixels are needed.
    hge->Texture_Free(texture);
    return picture;
  }


  // Share of the opaque pixels of the part (srcX, srcY, w, h) of the picture that the screen shows
  // unchanged at (x, y).
  double Shown(const Picture& picture, int srcX, int srcY, int w, int h, int x, int y) const {
    int opaque = 0, same = 0;
    for (int row = 0; row < h; ++row) {
      for (int col = 0; col < w; ++col) {
        uint32_t source = picture.pixels[static_cast<size_t>(srcY + row) * picture.width + srcX + col];
        // Only fully opaque source pixels are compared, because partly transparent ones are
        // blended with what lies under them.
        if ((source >> 24) != 0xFF) continue;
        ++opaque;
        uint32_t shown = screen_.Pixel(x + col, y + row);
        int difference = 0;
        // Compares the three colour channels (shifts 0, 8 and 16) and leaves out alpha; the
        // largest channel gap must be at most 2 for the pixel to count as the same.
        for (int shift = 0; shift < 24; shift += 8) {
          difference = std::max(difference, std::abs(static_cast<int>((source >> shift) & 0xFF) -
                                                     static_cast<int>((shown >> shift) & 0xFF)));
        }
        same += difference <= 2;
      }
    }
    // With no opaque pixels the share is 0, so an empty picture fails the checks.
    return opaque ? static_cast<double>(same) / opaque : 0.0;
  }

  // Built with the fixture; the engine only starts in SetUp.
  HeadlessScreen screen_{kWidth, kHeight, "skinned widgets"};
};

TEST_F(SkinWidgetsCaptureTest, SettingsWindowShowsEachWidgetFromItsImage) {
  SkinWindow window;
  SkinCheckBox musicBox, soundBox;
  SkinSlider effectSlider, musicSlider;
  SkinButton ok, cancel;
  PictureButton level;
  {
    auto lock = GuiRoot::Lock();
    window.setBackground(kBackground);
    window.resizeToContent();
    window.setPosition(kWindowX, kWindowY);
    musicBox.setImage(kCheck);
    musicBox.setSelected(true);
    soundBox.setImage(kCheck);
    effectSlider.setImages(kTrack, kFill, kThumb);
    effectSlider.setValue(1.0);
    musicSlider.setImages(kTrack, kFill, kThumb);
    musicSlider.setValue(0.5);
    ok.setImage(kOk);
    cancel.setImage(kCancel);
    cancel.setEnabled(false);
    level.setImage(kLevel);
    // Only x and y are used; each widget's size comes from its own image.
    const std::pair<gcn::Widget*, gcn::Rectangle> places[] = {
        {&musicBox, {38, 106, 0, 0}},     {&effectSlider, {38, 140, 0, 0}}, {&soundBox, {38, 172, 0, 0}},
        {&musicSlider, {38, 206, 0, 0}},  {&level, {150, 260, 0, 0}},       {&ok, {60, 340, 0, 0}},
        {&cancel, {220, 340, 0, 0}}};
    for (const auto& [widget, place] : places) {
      widget->setPosition(place.x, place.y);
      window.add(widget);
    }
    GuiRoot::Instance()->GetTop()->add(&window);
  }
  // getenv returns null when the variable is unset, and then no capture is written.
  ASSERT_TRUE(screen_.Frame([] { GuiRoot::Instance()->Draw(); }, getenv("SKIN_WIDGETS_CAPTURE")));

  const Picture background = Load(kBackground), check = Load(kCheck), track = Load(kTrack),
                fill = Load(kFill), thumb = Load(kThumb), okImage = Load(kOk), cancelImage = Load(kCancel),
                levelImage = Load(kLevel);
  ASSERT_EQ(window.getWidth(), background.width);
  const int x0 = kWindowX, y0 = kWindowY;
  // Outside the buttons and the other widgets the window's own picture shows (its border, its title).
  EXPECT_GT(Shown(background, 0, 0, background.width, 90, x0, y0), 0.98);
  // The check image holds the cleared state in its left half and the selected state in its right
  // half.
  const int half = check.width / 2;
  EXPECT_GT(Shown(check, half, 0, half, check.height, x0 + 38, y0 + 106), 0.98) << "selected: right half";
  EXPECT_GT(Shown(check, 0, 0, half, check.height, x0 + 38, y0 + 172), 0.98) << "cleared: left half";

  // Sliders: the marker at value x (track width - marker width); the fill up to it, the bare track after.
  const int sliderHeight = thumb.height;
  // The marker runs from 0 to track width minus thumb width; 0.5 gives half of that, rounded down
  // by integer division.
  const int fullAt = track.width - thumb.width, halfAt = fullAt / 2;
  // The slider is as tall as the thumb, and the fill and the track are centred vertically in that
  // height.
  const int fillY = (sliderHeight - fill.height) / 2, trackY = (sliderHeight - track.height) / 2;
  EXPECT_GT(Shown(thumb, 0, 0, thumb.width, thumb.height, x0 + 38 + fullAt, y0 + 140), 0.98);
  EXPECT_GT(Shown(fill, 0, 0, fullAt, fill.height, x0 + 38, y0 + 140 + fillY), 0.98);
  EXPECT_GT(Shown(thumb, 0, 0, thumb.width, thumb.height, x0 + 38 + halfAt, y0 + 206), 0.98);
  EXPECT_GT(Shown(fill, 0, 0, halfAt, fill.height, x0 + 38, y0 + 206 + fillY), 0.98);
  // The bare track is compared only from the marker's right edge on.
  const int rest = halfAt + thumb.width;
  EXPECT_GT(Shown(track, rest, 0, track.width - rest, track.height, x0 + 38 + rest, y0 + 206 + trackY), 0.98);

  EXPECT_GT(Shown(levelImage, 0, 0, levelImage.width, levelImage.height, x0 + 150, y0 + 260), 0.98);
  // The button image holds four frames side by side; frame 0 is the normal state and frame 3 the
  // disabled one.
  const int frame = okImage.width / 4;
  EXPECT_GT(Shown(okImage, 0, 0, frame, okImage.height, x0 + 60, y0 + 340), 0.98) << "normal frame";
  EXPECT_GT(Shown(cancelImage, 3 * frame, 0, frame, cancelImage.height, x0 + 220, y0 + 340), 0.98)
      << "disabled frame";
}

}  // namespace
