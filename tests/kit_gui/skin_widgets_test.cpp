// The skinned widgets under the GUI root over the recording fake engine: sizes from their images, the
// image part drawn in each state, and the states reached through real Guichan input from engine events.

#include <gtest/gtest.h>

#include <guichan/exception.hpp>

#include <chrono>
#include <memory>
#include <thread>

#include "kit/gui/gui_root.h"
#include "kit/gui/hge_image.h"
#include "kit/gui/skin_button.h"
#include "kit/gui/skin_check_box.h"
#include "kit/gui/skin_slider.h"
#include "kit/gui/skin_window.h"
#include "tests/support/fake_engine.h"

namespace {

// A drawn image part in screen pixels and in the image's pixels.
struct Drawn {
  // Tests the skinned widgets under the GUI root on the fake engine. SetUp registers images whose
  // textures are padded larger than the images, and DrawAll turns each recorded quad into a Drawn:
  // a screen rectangle plus the source point in image pixels, taken from the texture coordinates
  // times the texture size. Mouse queues one event and runs Logic at once, so every call is one
  // input step through real Guichan handling. The tests cover sizes taken from images, the image
  // part drawn in each state, slider geometry, window dragging and fitting, failed loads, freed
  // textures, and building widgets under the lock while another thread runs the GUI.
  HTEXTURE texture;
  float x1, y1, x2, y2;
  float srcX, srcY;
};

class SkinWidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine().Reset();
    engine().SetScreenSize(800, 600);
    ASSERT_TRUE(GuiRoot::Instance()->Init(800, 600));
    // Textures of the power-of-two sizes the real engine pads to, so that texture coordinates differ
    // from image pixels.
    engine().AddImage("button.png", 400, 40, 512, 64);
    engine().AddImage("picture.png", 90, 30, 128, 32);
    engine().AddImage("check.png", 60, 24, 64, 32);
    engine().AddImage("track.png", 200, 12, 256, 16);
    engine().AddImage("fill.png", 200, 8, 256, 8);
    engine().AddImage("thumb.png", 20, 30, 32, 32);
    engine().AddImage("window.png", 300, 200, 512, 256);
  }
  // Widgets leave their parent when they are destroyed.
  void TearDown() override { GuiRoot::DestroyInstance(); }

  static FakeEngine& engine() { return FakeEngine::Get(); }

  // The position is set and the widget attached under the lock, as every change to the GUI tree
  // is.
  void Add(gcn::Widget* widget, int x, int y) {
    auto lock = GuiRoot::Lock();
    widget->setPosition(x, y);
    GuiRoot::Instance()->GetTop()->add(widget);
  }

  // Every quad of one Draw of the whole GUI, as image parts.
  std::vector<Drawn> DrawAll() {
    // The recording is cleared first so that only this Draw's quads are returned.
    engine().ClearDrawing();
    GuiRoot::Instance()->Draw();
    std::vector<Drawn> drawn;
    for (const hgeQuad& q : engine().Quads()) {
      FakeEngine::TextureInfo info = engine().Texture(q.tex);
      drawn.push_back({q.tex, q.v[0].x, q.v[0].y, q.v[2].x, q.v[2].y, q.v[0].tx * info.width,
                       q.v[0].ty * info.height});
    }
    return drawn;
  }

  void Mouse(int type, float x, float y) {
    hgeInputEvent event{};
    event.type = type;
    // A move carries no button; every other event is for the left button.
    event.key = type == INPUT_MOUSEMOVE ? 0 : HGEK_LBUTTON;
    event.x = x;
    event.y = y;
    engine().QueueEvent(event);
    GuiRoot::Instance()->Logic();
  }
};

void ExpectPart(const Drawn& d, float x, float y, float w, float h, float srcX, float srcY) {
  EXPECT_FLOAT_EQ(d.x1, x);
  EXPECT_FLOAT_EQ(d.y1, y);
  // Width and height come from the difference between the top-left corner v[0] and the opposite
  // corner v[2].
  EXPECT_FLOAT_EQ(d.x2 - d.x1, w);
  EXPECT_FLOAT_EQ(d.y2 - d.y1, h);
  EXPECT_FLOAT_EQ(d.srcX, srcX);
  EXPECT_FLOAT_EQ(d.srcY, srcY);
}

TEST_F(SkinWidgetsTest, SkinButtonShowsTheFrameOfItsState) {
  SkinButton button;
  EXPECT_EQ(button.getFrameSize(), 0u);
  EXPECT_TRUE(DrawAll().empty()) << "nothing without an image";
  button.setImage("button.png");
  // The 400-pixel image holds four frames, so the button is 100 wide.
  EXPECT_EQ(button.getWidth(), 100);
  EXPECT_EQ(button.getHeight(), 40);
  Add(&button, 50, 60);

  auto frameShown = [&] {
    std::vector<Drawn> drawn = DrawAll();
    EXPECT_EQ(drawn.size(), 1u) << "the frame only: no caption, no border";
    if (drawn.empty()) return -1;
    // srcX is passed through unchecked so that it can be returned; srcX / 100 is the index of the
    // frame shown.
    ExpectPart(drawn[0], 50, 60, 100, 40, drawn[0].srcX, 0);
    return static_cast<int>(drawn[0].srcX);
  };
  EXPECT_EQ(frameShown(), 0);
  // The point (70, 70) lies inside the button's 50..150 x 60..100 area.
  Mouse(INPUT_MOUSEMOVE, 70, 70);
  EXPECT_EQ(frameShown(), 100) << "mouse over";
  Mouse(INPUT_MBUTTONDOWN, 70, 70);
  EXPECT_EQ(frameShown(), 200) << "pressed";
  button.setEnabled(false);
  // The disabled frame wins over the pressed one.
  EXPECT_EQ(frameShown(), 300) << "disabled while pressed";
  Mouse(INPUT_MBUTTONUP, 70, 70);
  Mouse(INPUT_MOUSEMOVE, 10, 10);
  Mouse(INPUT_MOUSEMOVE, 80, 80);
  EXPECT_EQ(frameShown(), 300) << "disabled whatever the mouse does";
  button.setEnabled(true);
  // Only after a move out does the enabled button go back to frame 0.
  Mouse(INPUT_MOUSEMOVE, 10, 10);
  EXPECT_EQ(frameShown(), 0);
}

TEST_F(SkinWidgetsTest, PictureButtonShowsItsWholeImageInEveryState) {
  PictureButton button;
  button.setImage("picture.png");
  EXPECT_EQ(button.getWidth(), 90);
  EXPECT_EQ(button.getHeight(), 30);
  EXPECT_EQ(button.getFrameSize(), 0u);
  Add(&button, 10, 20);
  for (int step = 0; step < 3; ++step) {
    // Steps 0, 1 and 2 are the normal, mouse-over and pressed states; each must show the whole 90
    // x 30 image from (0, 0).
    if (step == 1) Mouse(INPUT_MOUSEMOVE, 15, 25);
    if (step == 2) Mouse(INPUT_MBUTTONDOWN, 15, 25);
    std::vector<Drawn> drawn = DrawAll();
    ASSERT_EQ(drawn.size(), 1u);
    ExpectPart(drawn[0], 10, 20, 90, 30, 0, 0);
  }
}

TEST_F(SkinWidgetsTest, SkinCheckBoxTogglesOnAClickAndShowsTheMatchingHalf) {
  SkinCheckBox box;
  box.setImage("check.png");
  // The box is half the 60-pixel image, that is, one state.
  EXPECT_EQ(box.getWidth(), 30);
  EXPECT_EQ(box.getHeight(), 24);
  Add(&box, 200, 100);
  struct Step {
    bool click;
    bool selected;
    float srcX;
  };
  // Unselected shows the left half (srcX 0); the first click selects and shows the right half
  // (srcX 30); the second click clears it again.
  for (const Step& step : {Step{false, false, 0}, Step{true, true, 30}, Step{true, false, 0}}) {
    if (step.click) {
      Mouse(INPUT_MBUTTONDOWN, 210, 110);
      Mouse(INPUT_MBUTTONUP, 210, 110);
    }
    EXPECT_EQ(box.isSelected(), step.selected);
    std::vector<Drawn> drawn = DrawAll();
    ASSERT_EQ(drawn.size(), 1u) << "no caption, no box";
    ExpectPart(drawn[0], 200, 100, 30, 24, step.srcX, 0);
  }
}

TEST_F(SkinWidgetsTest, SkinSliderFillsUpToTheMarker) {
  SkinSlider slider;
  EXPECT_EQ(slider.getScaleStart(), 0.0);
  EXPECT_EQ(slider.getScaleEnd(), 1.0);
  EXPECT_EQ(slider.getFrameSize(), 0u);
  slider.setImages("track.png", "fill.png", "thumb.png");
  EXPECT_EQ(slider.getWidth(), 200);
  // The height is the larger of the track's 12 and the marker's 30.
  EXPECT_EQ(slider.getHeight(), 30) << "the marker's height wins over the track's";
  EXPECT_EQ(slider.getMarkerLength(), 20);
  Add(&slider, 100, 300);

  struct Case {
    double value;
    int marker;  // marker position: value x (width - marker length)
  };
  // The marker position is value x (200 - 20): 0.5 gives 90 and 1.0 gives 180.
  for (const Case& c : {Case{0.0, 0}, Case{0.5, 90}, Case{1.0, 180}}) {
    SCOPED_TRACE(c.value);
    slider.setValue(c.value);
    std::vector<Drawn> drawn = DrawAll();
    // At value 0 the fill would be 0 wide, so only the track and the marker are drawn.
    ASSERT_EQ(drawn.size(), c.marker > 0 ? 3u : 2u) << "no fill at 0";
    // The track is centred: (30 - 12) / 2 = 9; the fill below at (30 - 8) / 2 = 11.
    ExpectPart(drawn.front(), 100, 300 + 9, 200, 12, 0, 0);  // track, centred
    if (c.marker > 0) ExpectPart(drawn[1], 100, 300 + 11, c.marker, 8, 0, 0);
    ExpectPart(drawn.back(), 100 + c.marker, 300, 20, 30, 0, 0);
  }
  // 155 - 100 = 55, less half the marker (10), gives 45, and 45 / 180 = 0.25.
  Mouse(INPUT_MBUTTONDOWN, 100 + 10 + 45, 310);  // the marker's middle to 45 pixels in
  EXPECT_DOUBLE_EQ(slider.getValue(), 0.25);
}

TEST_F(SkinWidgetsTest, SkinWindowDrawsItsBackgroundThenItsChildrenOverTheWholeArea) {
  SkinWindow window;
  EXPECT_EQ(window.getCaption(), "");
  EXPECT_EQ(window.getFrameSize(), 0u);
  window.setSize(10, 10);
  window.setBackground("window.png");
  // setBackground keeps the size; resizeToContent takes it from the image.
  EXPECT_EQ(window.getWidth(), 10) << "the size stays until resizeToContent";
  window.resizeToContent();
  EXPECT_EQ(window.getWidth(), 300);
  EXPECT_EQ(window.getHeight(), 200);
  // The children area is the whole window, with no title bar or frame taken off.
  const gcn::Rectangle area = window.getChildrenArea();
  EXPECT_EQ(area.x, 0);
  EXPECT_EQ(area.y, 0);
  EXPECT_EQ(area.width, 300);
  EXPECT_EQ(area.height, 200);

  SkinButton button;
  button.setImage("button.png");
  button.setPosition(0, 0);
  window.add(&button);
  Add(&window, 40, 50);
  std::vector<Drawn> drawn = DrawAll();
  ASSERT_EQ(drawn.size(), 2u) << "no title bar, frame or caption";
  // The background is drawn first, then the child on top of it.
  ExpectPart(drawn[0], 40, 50, 300, 200, 0, 0);
  ExpectPart(drawn[1], 40, 50, 100, 40, 0, 0);  // a child at (0, 0) sits on the window's corner
}

TEST_F(SkinWidgetsTest, SkinWindowWithoutBackgroundFitsItsChildren) {
  SkinWindow window;
  window.setSize(50, 50);
  // With no background and no children the window fits to 0 x 0.
  window.resizeToContent();
  EXPECT_EQ(window.getWidth(), 0);
  EXPECT_EQ(window.getHeight(), 0);

  SkinButton a, b;
  a.setImage("button.png");  // 100 x 40
  b.setImage("button.png");
  a.setPosition(150, 10);
  b.setPosition(20, 90);
  window.add(&a);
  window.add(&b);
  window.resizeToContent();
  // Width 150 + 100 = 250 from a's right edge; height 90 + 40 = 130 from b's bottom edge.
  EXPECT_EQ(window.getWidth(), 250);
  EXPECT_EQ(window.getHeight(), 130);
}

TEST_F(SkinWidgetsTest, SkinWindowMovesWhenDraggedByItselfButNotByAChild) {
  SkinWindow window;
  window.setBackground("window.png");
  window.resizeToContent();
  SkinButton button;
  button.setImage("button.png");
  button.setPosition(10, 10);
  window.add(&button);
  Add(&window, 100, 100);

  // The button covers 110..210 x 110..150 on the screen, so the press and drag go to the button
  // and not to the window.
  Mouse(INPUT_MBUTTONDOWN, 120, 120);  // on the button
  Mouse(INPUT_MOUSEMOVE, 170, 150);
  Mouse(INPUT_MBUTTONUP, 170, 150);
  EXPECT_EQ(window.getX(), 100);
  EXPECT_EQ(window.getY(), 100);

  // The point (250, 250) is inside the window's 100..400 x 100..300 area but outside the button.
  Mouse(INPUT_MBUTTONDOWN, 250, 250);  // an empty part of the window
  Mouse(INPUT_MOUSEMOVE, 270, 240);
  Mouse(INPUT_MOUSEMOVE, 300, 230);
  Mouse(INPUT_MBUTTONUP, 300, 230);
  // The drag moved by (300 - 250, 230 - 250) = (50, -20), so the window goes from (100, 100) to
  // (150, 80).
  EXPECT_EQ(window.getX(), 150);
  EXPECT_EQ(window.getY(), 80);

  Mouse(INPUT_MOUSEMOVE, 400, 400);  // released: no longer dragged
  EXPECT_EQ(window.getX(), 150);

  window.setMovable(false);
  Mouse(INPUT_MBUTTONDOWN, 200, 200);
  Mouse(INPUT_MOUSEMOVE, 260, 260);
  Mouse(INPUT_MBUTTONUP, 260, 260);
  EXPECT_EQ(window.getX(), 150);
}

TEST_F(SkinWidgetsTest, AnImageThatCannotBeLoadedThrowsAndKeepsTheOldOne) {
  SkinButton button;
  button.setImage("button.png");
  // The failed load throws and the button keeps its 100-pixel frames.
  EXPECT_THROW(button.setImage("missing.png"), gcn::Exception);
  EXPECT_EQ(button.getWidth(), 100);
  SkinSlider slider;
  slider.setImages("track.png", "fill.png", "thumb.png");
  // A single missing image fails the whole setImages call, and the slider keeps its old track,
  // fill and marker.
  EXPECT_THROW(slider.setImages("track.png", "missing.png", "thumb.png"), gcn::Exception);
  EXPECT_EQ(slider.getMarkerLength(), 20);
  slider.setValue(0.5);
  Add(&button, 0, 0);
  Add(&slider, 0, 100);
  // setValue(0.5) makes the fill non-empty, so the slider draws three parts next to the button's
  // one.
  EXPECT_EQ(DrawAll().size(), 1u + 3u) << "the button and the slider's track, fill and marker";
}

TEST_F(SkinWidgetsTest, WidgetsFreeTheirImagesAndReplacedOnes) {
  // The count is taken first because the root itself may already hold textures.
  const size_t before = engine().LiveTextureCount();
  {
    SkinButton button;
    button.setImage("button.png");
    // Setting the same file twice must free the first texture: 1 button + 1 picture + 1 box + 3
    // slider + 1 window = 7.
    button.setImage("button.png");
    PictureButton picture;
    picture.setImage("picture.png");
    SkinCheckBox box;
    box.setImage("check.png");
    SkinSlider slider;
    slider.setImages("track.png", "fill.png", "thumb.png");
    SkinWindow window;
    window.setBackground("window.png");
    EXPECT_EQ(engine().LiveTextureCount(), before + 7);
  }
  EXPECT_EQ(engine().LiveTextureCount(), before);
}

// The engine thread runs Logic and Draw nonstop while the main thread builds and attaches windows,
// each under the lock.
TEST_F(SkinWidgetsTest, WidgetsBuiltOnAnotherThreadUnderTheLockWhileTheGuiRuns) {
  std::atomic<bool> stop{false};
  std::thread engineThread([&] {
    while (!stop) {
      GuiRoot::Instance()->Logic();
      GuiRoot::Instance()->Draw();
    }
  });
  // built owns every widget until the test ends, after the engine thread has been joined.
  std::vector<std::unique_ptr<gcn::Widget>> built;
  for (int i = 0; i < 20; ++i) {
    auto lock = GuiRoot::Lock();
    auto window = std::make_unique<SkinWindow>();
    window->setBackground("window.png");
    window->resizeToContent();
    auto button = std::make_unique<SkinButton>();
    button->setImage("button.png");
    window->add(button.get());
    GuiRoot::Instance()->GetTop()->add(window.get());
    built.push_back(std::move(window));
    built.push_back(std::move(button));
  }
  // Gives the loop time to draw the finished tree before it is stopped.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  stop = true;
  engineThread.join();
  // All windows sit at (0, 0), so the one added last is topmost at (5, 5); it is second to last in
  // built, before its button.
  EXPECT_EQ(GuiRoot::Instance()->GetTop()->getWidgetAt(5, 5), built[built.size() - 2].get());
}

}  // namespace
