// The GUI root over the recording fake engine: set-up, input reaching widgets from injected engine
// events, drawing through the global font, the GUI lock and tear-down.

#include <gtest/gtest.h>

#include <guichan/actionevent.hpp>
#include <guichan/actionlistener.hpp>
#include <guichan/image.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/textfield.hpp>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "kit/gui/gui_root.h"
#include "kit/gui/gui_text_font.h"
#include "tests/support/fake_engine.h"

namespace {

// Tests the GUI root singleton over the fake engine. Each test starts by resetting the fake engine
// and setting its screen size, then calls Init, and TearDown destroys the singleton so no state
// carries over. Events queued on the fake engine reach widgets only when Logic runs, and Draw
// leaves the drawn glyphs as recorded quads. Widgets are built and attached to the top container
// while GuiRoot::Lock is held, and taken off again under the lock before they go out of scope. The
// last test checks that destroying the root gives back every engine reference and texture that
// Init took.
struct CountingListener : gcn::ActionListener {
  void action(const gcn::ActionEvent& event) override {
    ++count;
    source = event.getSource();
  }
  int count = 0;
  gcn::Widget* source = nullptr;
};

// Builds a zero-filled engine event so that unused fields such as chr stay 0; for mouse events,
// key holds the button.
hgeInputEvent Mouse(int type, int key, float x, float y) {
  hgeInputEvent event{};
  event.type = type;
  event.key = key;
  event.x = x;
  event.y = y;
  return event;
}

// key holds the engine's virtual key code and chr the typed character, which is what ends up in
// the text field.
hgeInputEvent Key(int type, int vk, int chr) {
  hgeInputEvent event{};
  event.type = type;
  event.key = vk;
  event.chr = chr;
  return event;
}

class GuiRootTest : public ::testing::Test {
 protected:
  // The reset must come before Init so that the root loads its font into an empty recording; the
  // screen is 800 x 600 but the GUI is given only 560 rows.
  void SetUp() override {
    FakeEngine::Get().Reset();
    FakeEngine::Get().SetScreenSize(800, 600);
    root_ = GuiRoot::Instance();
    ASSERT_TRUE(root_->Init(800, 560));
  }
  // Destroying the instance here lets the next test's Instance() build a fresh root.
  void TearDown() override { GuiRoot::DestroyInstance(); }
  GuiRoot* root_ = nullptr;
};

TEST_F(GuiRootTest, InitBuildsTheGuiWithATransparentTopAndTheTwelvePixelFont) {
  ASSERT_NE(root_->GetGui(), nullptr);
  EXPECT_EQ(root_->GetGui()->getTop(), root_->GetTop());
  const gcn::Rectangle& area = root_->GetTop()->getDimension();
  EXPECT_EQ(area.x, 0);
  EXPECT_EQ(area.y, 0);
  EXPECT_EQ(area.width, 800);
  EXPECT_EQ(area.height, 560);
  EXPECT_FALSE(root_->GetTop()->isOpaque());
  EXPECT_EQ(root_->GetTop()->getFrameSize(), 0u);
  ASSERT_NE(root_->GetFont(), nullptr);
  EXPECT_EQ(root_->GetFont()->getHeight(), 12);
  EXPECT_NE(gcn::Image::getImageLoader(), nullptr);
  EXPECT_EQ(GuiRoot::Instance(), root_);

  // The label is built after Init and is never given a font, so it picks up the root's font as
  // Guichan's global font.
  gcn::Label label("资源");
  EXPECT_EQ(label.getFont(), root_->GetFont()) << "the font of every widget";
}

TEST_F(GuiRootTest, InjectedEngineEventsClickAButtonAndTypeIntoAField) {
  CountingListener listener;
  std::unique_ptr<gcn::Button> button;
  std::unique_ptr<gcn::TextField> field;
  {
    // The lock is held while the widget tree is changed, so that Logic or Draw on another thread
    // never sees a half-built tree.
    auto lock = GuiRoot::Lock();
    button = std::make_unique<gcn::Button>("确定");
    button->setPosition(100, 100);
    button->setSize(60, 24);
    button->addActionListener(&listener);
    root_->GetTop()->add(button.get());
    field = std::make_unique<gcn::TextField>("");
    field->setPosition(100, 200);
    field->setSize(120, 20);
    root_->GetTop()->add(field.get());
  }
  FakeEngine& engine = FakeEngine::Get();
  // The move comes first so that Guichan knows the mouse is over the button before the press.
  engine.QueueEvent(Mouse(INPUT_MOUSEMOVE, 0, 110, 105));
  engine.QueueEvent(Mouse(INPUT_MBUTTONDOWN, HGEK_LBUTTON, 110, 105));
  // The release is one pixel off the press but still inside the button's 100..160 x 100..124 area,
  // so it counts as a click.
  engine.QueueEvent(Mouse(INPUT_MBUTTONUP, HGEK_LBUTTON, 111, 106));
  // A single Logic call uses up all three queued events.
  root_->Logic();
  EXPECT_EQ(listener.count, 1);
  EXPECT_EQ(listener.source, button.get());

  // The point (150, 210) lies inside the field's 100..220 x 200..220 area, so clicking there gives
  // the field focus.
  engine.QueueEvent(Mouse(INPUT_MBUTTONDOWN, HGEK_LBUTTON, 150, 210));
  engine.QueueEvent(Mouse(INPUT_MBUTTONUP, HGEK_LBUTTON, 150, 210));
  root_->Logic();
  EXPECT_TRUE(field->isFocused());
  // Trace: 'h' is typed, the key-up adds nothing, 'i' is typed, backspace (chr 8) removes it, and
  // 'I' is typed, which leaves "hI".
  engine.QueueEvent(Key(INPUT_KEYDOWN, HGEK_H, 'h'));
  engine.QueueEvent(Key(INPUT_KEYUP, HGEK_H, 'h'));
  engine.QueueEvent(Key(INPUT_KEYDOWN, HGEK_I, 'i'));
  engine.QueueEvent(Key(INPUT_KEYDOWN, HGEK_BACKSPACE, 8));
  engine.QueueEvent(Key(INPUT_KEYDOWN, HGEK_I, 'I'));
  root_->Logic();
  EXPECT_EQ(field->getText(), "hI");

  // The widgets are taken off the top under the lock before the unique_ptrs destroy them at the
  // end of the scope.
  auto lock = GuiRoot::Lock();
  root_->GetTop()->remove(button.get());
  root_->GetTop()->remove(field.get());
}

TEST_F(GuiRootTest, DrawShowsWidgetTextThroughTheGlobalFont) {
  // Six ideographs; adjustSize gives the label 6 x 12 + 1 = 73 pixels, which is the bound checked
  // below.
  gcn::Label label("资源加载失败");
  label.adjustSize();
  label.setPosition(30, 40);
  {
    auto lock = GuiRoot::Lock();
    root_->GetTop()->add(&label);
  }
  root_->Draw();
  std::vector<hgeQuad> quads = FakeEngine::Get().Quads();
  ASSERT_EQ(quads.size(), 6u) << "six glyphs, and the transparent top draws no background";
  for (const hgeQuad& q : quads) {
    EXPECT_GE(q.v[0].x, 30);
    EXPECT_LE(q.v[2].x, 30 + 73);
    EXPECT_GE(q.v[0].y, 40);
    EXPECT_NE(q.tex, 0u);
  }
  auto lock = GuiRoot::Lock();
  root_->GetTop()->remove(&label);
}

TEST_F(GuiRootTest, WidgetWorkOnAnotherThreadHoldsOffLogicAndDraw) {
  std::promise<void> holding, release;
  std::thread builder([&] {
    auto lock = GuiRoot::Lock();
    holding.set_value();
    release.get_future().wait();
  });
  // Waiting here makes sure the builder holds the lock before Logic is started, otherwise Logic
  // could finish first.
  holding.get_future().wait();
  auto logic = std::async(std::launch::async, [&] {
    root_->Logic();
    root_->Draw();
  });
  // After 100 ms the task must still be running, which shows that Logic and Draw are blocked by
  // the held lock.
  EXPECT_EQ(logic.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  release.set_value();
  builder.join();
  // get() also rethrows anything the Logic or Draw calls threw once they were unblocked.
  logic.get();
}

// Runs without the fixture: before Init the root has no Gui, Logic and Draw are still called on
// it, and a second DestroyInstance follows one that already removed the instance.
TEST(GuiRootLifetime, EmptyBeforeInitAndGoneAfterDestroy) {
  FakeEngine::Get().Reset();
  GuiRoot* root = GuiRoot::Instance();
  EXPECT_EQ(root->GetGui(), nullptr);
  root->Logic();
  root->Draw();
  GuiRoot::DestroyInstance();
  GuiRoot::DestroyInstance();

  // The count taken before Init is what the engine must be back to once the root is destroyed.
  int references = FakeEngine::Get().RefCount();
  ASSERT_TRUE(GuiRoot::Instance()->Init(640, 480));
  GuiRoot::DestroyInstance();
  EXPECT_EQ(gcn::Image::getImageLoader(), nullptr);
  EXPECT_EQ(FakeEngine::Get().RefCount(), references);
  EXPECT_EQ(FakeEngine::Get().LiveTextureCount(), 0u);
  gcn::Label late("资源");  // widgets outliving the root fall back to Guichan's own font
  EXPECT_NE(late.getFont(), nullptr);
}

}  // namespace
