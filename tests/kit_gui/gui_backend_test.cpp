// Guichan's back end over the recording fake engine: clip areas, drawing, images and input events.

#include <gtest/gtest.h>

#include <guichan/color.hpp>
#include <guichan/exception.hpp>
#include <guichan/image.hpp>
#include <guichan/key.hpp>
#include <guichan/rectangle.hpp>

#include <memory>

#include "kit/gui/hge_graphics.h"
#include "kit/gui/hge_image.h"
#include "kit/gui/hge_input.h"
#include "tests/support/fake_engine.h"

namespace {

// Gives each test a fresh 800 x 600 fake screen and one HGEGraphics; the helpers read back what
// that object passed to the fake.
class GuiBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeEngine::Get().Reset();
    FakeEngine::Get().SetScreenSize(800, 600);
  }
  FakeEngine& engine() { return FakeEngine::Get(); }
  // The clipping of the last change, and whether the transform was reset with it.
  void ExpectClip(int x, int y, int w, int h) {
    std::vector<FakeEngine::Clipping> clips = engine().Clippings();
    ASSERT_FALSE(clips.empty());
    EXPECT_EQ(clips.back().x, x);
    EXPECT_EQ(clips.back().y, y);
    EXPECT_EQ(clips.back().w, w);
    EXPECT_EQ(clips.back().h, h);
    std::vector<FakeEngine::Transform> transforms = engine().Transforms();
    ASSERT_EQ(transforms.size(), clips.size()) << "every clip change resets the transform";
    const FakeEngine::Transform& t = transforms.back();
    // The sum of the fields is 0 for the reset transform.
    EXPECT_EQ(t.x + t.y + t.dx + t.dy + t.rot + t.hscale + t.vscale, 0.0f);
  }
  gcn::HGEGraphics graphics_;
};

TEST_F(GuiBackendTest, ClipAreasBecomeTheEnginesClippingAndResetTheTransform) {
  // Starting a frame clips to the whole 800 x 600 screen.
  graphics_._beginDraw();
  ExpectClip(0, 0, 800, 600);
  graphics_.pushClipArea(gcn::Rectangle(10, 20, 300, 200));
  ExpectClip(10, 20, 300, 200);
  // (5, 5) inside the area at (10, 20) is (15, 25) on screen; the width of 1000 is cut at the
  // outer area's right edge 310, leaving 310 - 15 = 295.
  graphics_.pushClipArea(gcn::Rectangle(5, 5, 1000, 30));  // relative to the outer area, cut by it
  ExpectClip(15, 25, 295, 30);
  graphics_.popClipArea();
  ExpectClip(10, 20, 300, 200);
  graphics_.popClipArea();
  ExpectClip(0, 0, 800, 600);
  graphics_._endDraw();
  ExpectClip(0, 0, 0, 0);
}

TEST_F(GuiBackendTest, AnEmptyClipAreaLetsNothingThrough) {
  graphics_._beginDraw();
  // An area lying wholly outside the 800 x 600 screen makes pushClipArea return false.
  EXPECT_FALSE(graphics_.pushClipArea(gcn::Rectangle(900, 700, 10, 10)));
  // The empty area becomes a 1 x 1 clip at (-1, -1), one pixel off the screen.
  ExpectClip(-1, -1, 1, 1);
  graphics_.fillRectangle(gcn::Rectangle(0, 0, 5, 5));
  graphics_.drawLine(0, 0, 3, 4);
  // Drawing into the empty area is skipped entirely, not just clipped.
  EXPECT_TRUE(engine().Quads().empty());
  EXPECT_TRUE(engine().Lines().empty());
  graphics_.popClipArea();
  graphics_._endDraw();
}

TEST_F(GuiBackendTest, FillsRectanglesAndStraightLinesAsUntexturedQuads) {
  graphics_._beginDraw();
  graphics_.pushClipArea(gcn::Rectangle(10, 20, 300, 200));
  graphics_.setColor(gcn::Color(0x10, 0x20, 0x30, 0x40));
  EXPECT_EQ(graphics_.getColor(), gcn::Color(0x10, 0x20, 0x30, 0x40));
  graphics_.fillRectangle(gcn::Rectangle(1, 2, 3, 4));
  graphics_.drawLine(5, 6, 1, 6);   // both ends included
  graphics_.drawRectangle(gcn::Rectangle(0, 0, 4, 3));
  graphics_.drawPoint(7, 8);
  graphics_.drawLine(0, 0, 10, 5);  // slanted: an engine line through the pixel centres
  graphics_.popClipArea();
  graphics_._endDraw();

  std::vector<hgeQuad> quads = engine().Quads();
  // One fill, one straight line, four edges for the outline and one point make seven quads; the
  // slanted line goes to the engine's line call instead.
  ASSERT_EQ(quads.size(), 1u + 1u + 4u + 1u);
  auto expectQuad = [](const hgeQuad& q, float x1, float y1, float x2, float y2) {
    EXPECT_EQ(q.tex, 0u);
    // gcn::Color(0x10, 0x20, 0x30, 0x40) is packed as ARGB, alpha first.
    EXPECT_EQ(q.v[0].col, 0x40102030u);
    EXPECT_FLOAT_EQ(q.v[0].x, x1);
    EXPECT_FLOAT_EQ(q.v[0].y, y1);
    EXPECT_FLOAT_EQ(q.v[2].x, x2);
    EXPECT_FLOAT_EQ(q.v[2].y, y2);
  };
  // The 3 x 4 fill at (1, 2) is offset by the clip area's (10, 20), giving (11, 22) to (14, 26).
  expectQuad(quads[0], 11, 22, 14, 26);
  // The line from x 5 to x 1 at y 6 covers pixels 1 to 5, so it spans x 11 to 16 and is one pixel
  // high.
  expectQuad(quads[1], 11, 26, 16, 27);
  expectQuad(quads[2], 10, 20, 14, 21);  // top
  expectQuad(quads[3], 10, 22, 14, 23);  // bottom
  expectQuad(quads[4], 10, 21, 11, 22);  // left, between the two
  expectQuad(quads[5], 13, 21, 14, 22);  // right
  expectQuad(quads[6], 17, 28, 18, 29);
  std::vector<FakeEngine::Line> lines = engine().Lines();
  ASSERT_EQ(lines.size(), 1u);
  // Line ends move to pixel centres: 0 + 10 + 0.5 and 5 + 20 + 0.5.
  EXPECT_FLOAT_EQ(lines[0].x1, 10.5f);
  EXPECT_FLOAT_EQ(lines[0].y2, 25.5f);
  EXPECT_EQ(lines[0].color, 0x40102030u);
}

TEST_F(GuiBackendTest, ImagesLoadThroughTheEngineAndDrawTheirPart) {
  // A 20 x 10 image on a 32 x 16 texture: the image reports 20 x 10, while texture coordinates
  // divide by 32 and 16.
  engine().AddImage("Raviv\\images\\ok.png", 20, 10, 32, 16);
  gcn::HGEImageLoader loader;
  gcn::Image::setImageLoader(&loader);
  std::unique_ptr<gcn::Image> image(gcn::Image::load("Raviv\\images\\ok.png"));
  // A file the fake lacks makes load throw gcn::Exception.
  EXPECT_THROW(gcn::Image::load("Raviv\\images\\missing.png"), gcn::Exception);
  // The loader is unset before the local loader goes out of scope.
  gcn::Image::setImageLoader(nullptr);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->getWidth(), 20);
  EXPECT_EQ(image->getHeight(), 10);

  image->putPixel(3, 4, gcn::Color(1, 2, 3, 4));
  EXPECT_EQ(image->getPixel(3, 4), gcn::Color(1, 2, 3, 4));
  // A pixel outside the 20-wide image reads as transparent black rather than failing.
  EXPECT_EQ(image->getPixel(25, 4), gcn::Color(0, 0, 0, 0));

  graphics_._beginDraw();
  graphics_.pushClipArea(gcn::Rectangle(10, 20, 300, 200));
  // Source (2, 3), size 8 x 4, drawn at (5, 6) inside the area at (10, 20), gives screen (15, 26)
  // to (23, 30); the bottom texture edge is (3 + 4) / 16.
  graphics_.drawImage(image.get(), 2, 3, 5, 6, 8, 4);
  graphics_.popClipArea();
  graphics_._endDraw();
  std::vector<hgeQuad> quads = engine().Quads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].tex, static_cast<gcn::HGEImage*>(image.get())->GetTexture());
  EXPECT_FLOAT_EQ(quads[0].v[0].x, 15);
  EXPECT_FLOAT_EQ(quads[0].v[0].y, 26);
  EXPECT_FLOAT_EQ(quads[0].v[2].x, 23);
  EXPECT_FLOAT_EQ(quads[0].v[2].y, 30);
  EXPECT_FLOAT_EQ(quads[0].v[0].tx, 2.0f / 32);
  EXPECT_FLOAT_EQ(quads[0].v[2].ty, 7.0f / 16);

  HTEXTURE texture = static_cast<gcn::HGEImage*>(image.get())->GetTexture();
  image.reset();
  EXPECT_TRUE(engine().Texture(texture).freed) << "an image owns its texture";
}

// Builds an engine input event, leaving every field not passed at zero.
hgeInputEvent Event(int type, int key, int chr = 0, int flags = 0, float x = 0, float y = 0,
                    int wheel = 0) {
  hgeInputEvent event{};
  event.type = type;
  event.key = key;
  event.chr = chr;
  event.flags = flags;
  event.x = x;
  event.y = y;
  event.wheel = wheel;
  return event;
}

TEST_F(GuiBackendTest, EngineEventsBecomeGuichanInput) {
  gcn::HGEInput input;
  // Shift travels as a flag on the key event.
  engine().QueueEvent(Event(INPUT_KEYDOWN, HGEK_A, 'A', HGEINP_SHIFT));
  engine().QueueEvent(Event(INPUT_KEYUP, HGEK_LEFT));
  // Enter becomes Guichan's ENTER key rather than character 13.
  engine().QueueEvent(Event(INPUT_KEYDOWN, HGEK_ENTER, 13, HGEINP_CTRL));
  // A numpad key gives its character and is marked as numeric-pad.
  engine().QueueEvent(Event(INPUT_KEYDOWN, HGEK_NUMPAD5, '5'));
  // Control with no character still gives a key: the lower-case letter.
  engine().QueueEvent(Event(INPUT_KEYDOWN, HGEK_C, 0, HGEINP_CTRL));
  engine().QueueEvent(Event(INPUT_KEYDOWN, 0xE5));  // no value in Guichan: dropped
  // Mouse coordinates are truncated: 12.7 and 3.2 become 12 and 3.
  engine().QueueEvent(Event(INPUT_MOUSEMOVE, 0, 0, 0, 12.7f, 3.2f));
  engine().QueueEvent(Event(INPUT_MBUTTONDOWN, HGEK_RBUTTON, 0, 0, 40, 50));
  engine().QueueEvent(Event(INPUT_MBUTTONUP, HGEK_LBUTTON, 0, 0, 41, 51));
  // A negative wheel value becomes a wheel-down event.
  engine().QueueEvent(Event(INPUT_MOUSEWHEEL, 0, 0, 0, 5, 6, -2));
  input._pollInput();

  struct KeyCase {
    int value;
    unsigned type;
    bool shift, control, numpad;
  } keys[] = {
      {'A', gcn::KeyInput::PRESSED, true, false, false},
      {gcn::Key::LEFT, gcn::KeyInput::RELEASED, false, false, false},
      {gcn::Key::ENTER, gcn::KeyInput::PRESSED, false, true, false},
      {'5', gcn::KeyInput::PRESSED, false, false, true},
      {'c', gcn::KeyInput::PRESSED, false, true, false},
  };
  for (const KeyCase& k : keys) {
    ASSERT_FALSE(input.isKeyQueueEmpty());
    gcn::KeyInput key = input.dequeueKeyInput();
    EXPECT_EQ(key.getKey().getValue(), k.value);
    EXPECT_EQ(static_cast<unsigned>(key.getType()), k.type);
    EXPECT_EQ(key.isShiftPressed(), k.shift);
    EXPECT_EQ(key.isControlPressed(), k.control);
    EXPECT_EQ(key.isNumericPad(), k.numpad);
  }
  EXPECT_TRUE(input.isKeyQueueEmpty());

  struct MouseCase {
    unsigned type, button;
    int x, y;
  } mice[] = {
      {gcn::MouseInput::MOVED, gcn::MouseInput::EMPTY, 12, 3},
      {gcn::MouseInput::PRESSED, gcn::MouseInput::RIGHT, 40, 50},
      {gcn::MouseInput::RELEASED, gcn::MouseInput::LEFT, 41, 51},
      {gcn::MouseInput::WHEEL_MOVED_DOWN, gcn::MouseInput::EMPTY, 5, 6},
  };
  for (const MouseCase& m : mice) {
    ASSERT_FALSE(input.isMouseQueueEmpty());
    gcn::MouseInput mouse = input.dequeueMouseInput();
    EXPECT_EQ(mouse.getType(), m.type);
    EXPECT_EQ(mouse.getButton(), m.button);
    EXPECT_EQ(mouse.getX(), m.x);
    EXPECT_EQ(mouse.getY(), m.y);
  }
  EXPECT_TRUE(input.isMouseQueueEmpty());
  // Dequeuing from the empty mouse queue throws.
  EXPECT_THROW(input.dequeueMouseInput(), gcn::Exception);
}

}  // namespace
