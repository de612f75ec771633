// The real engine's main loop, headless: frames, keys and mouse from SDL events, closing, suspension,
// the frame limiter and the windowing layer's host seam.

#include <SDL2/SDL.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/engine_host.h"
#include "tests/engine/engine_test_support.h"

namespace {

// The event goes onto SDL's queue the way a real key would arrive. The engine reads it in its next
// loop iteration, so a key pushed in one frame function shows in the frame after.
void PushKey(SDL_Scancode scancode, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = scancode;
  // The key code is derived from the scancode through the current layout, so both fields agree as
  // in an event from the keyboard.
  e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  SDL_PushEvent(&e);
}

// SDL_strlcpy cuts the text to the event's fixed buffer and always ends it with a NUL.
void PushText(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
  SDL_PushEvent(&e);
}

void PushWindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  // Taking the ID of the current GL window makes the event belong to the engine's own window.
  e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  SDL_PushEvent(&e);
}

void PushQuit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

// Stands in for the windowing layer: it records each window title, key and text it is given, and
// lets a test close the window or act on every pump.
class RecordingHost : public EngineHost {
 public:
  struct Key {
    bool down;
    int vk;
    bool repeat;
  };

  // The close callback and its context are kept for CloseWindow. The fixed handle lets tests check
  // which window the engine reports and later destroys.
  HWND CreateEngineWindow(const char* title, void (*requestClose)(void*), void* context) override {
    titles.push_back(title);
    requestClose_ = requestClose;
    context_ = context;
    return kHandle;
  }
  void DestroyEngineWindow(HWND hwnd) override { destroyed.push_back(hwnd); }
  // onPump runs after the count goes up, so it sees this pump's number; the focus test pushes its
  // event at pump 6.
  void PumpMessages() override {
    ++pumps;
    if (onPump) onPump();
  }
  // With messageInWait set, a message arrives that long into each of the engine's waits.
  bool WaitForMessages(std::chrono::steady_clock::time_point deadline) override {
    // Only the first wait for a given deadline gets a message; waiting again for the same deadline
    // sleeps it out. Worked: at 30 frames per second, a wait with a deadline 33 ms off returns
    // true after 5 ms, and the engine's next wait for that deadline sleeps the remaining 28 ms and
    // returns false.
    if (messageInWait.count() > 0 && deadline != lastDeadline_) {
      lastDeadline_ = deadline;
      const auto arrival = std::chrono::steady_clock::now() + messageInWait;
      // A message that would come after the deadline does not arrive; the wait ends at the
      // deadline with none.
      if (arrival < deadline) {
        std::this_thread::sleep_until(arrival);
        return true;
      }
    }
    std::this_thread::sleep_until(deadline);
    return false;
  }
  // The engine must send keys, and below texts, to the handle the host gave it.
  void KeyMessage(HWND hwnd, bool down, int vk, bool repeat) override {
    EXPECT_EQ(hwnd, kHandle);
    keys.push_back({down, vk, repeat});
  }
  void TextInput(HWND hwnd, const char* utf8) override {
    EXPECT_EQ(hwnd, kHandle);
    texts.push_back(utf8);
  }
  // What the windowing layer does when WM_CLOSE reaches the engine window's default handling.
  void CloseWindow() { requestClose_(context_); }

  // The handle is only compared, never used as a window.
  static inline HWND const kHandle = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x4201));
  std::vector<std::string> titles;
  std::vector<HWND> destroyed;
  std::vector<Key> keys;
  std::vector<std::string> texts;
  int pumps = 0;
  std::function<void()> onPump;
  std::chrono::milliseconds messageInWait{0};

 private:
  // It starts at the clock's epoch, so the engine's first real deadline differs from it.
  std::chrono::steady_clock::time_point lastDeadline_;
  // Set by CreateEngineWindow; CloseWindow calls it, so it needs the engine window to exist.
  void (*requestClose_)(void*) = nullptr;
  void* context_ = nullptr;
};

class EngineLoopTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Engine_SetHost(&host_);
  }
  // The host is removed only after the base TearDown has run.
  void TearDown() override {
    EngineTest::TearDown();
    Engine_SetHost(nullptr);
  }
  RecordingHost host_;
};

TEST_F(EngineLoopTest, AKeyIsDownInExactlyTheFrameItWentDown) {
  StartEngine();
  struct Frame {
    bool down, held, up;
  };
  std::vector<Frame> seen;
  LoopScript::frame = [&] {
    // Each frame records A's state before pushing the next event, so an event pushed in frame n is
    // seen in frame n + 1. The press shows in frame 2, the auto-repeat in frame 3 (held but not
    // down again), the release in frame 4, and nothing in frame 5.
    seen.push_back({hge_->Input_KeyDown(HGEK_A), hge_->Input_GetKeyState(HGEK_A), hge_->Input_KeyUp(HGEK_A)});
    const size_t n = seen.size();
    if (n == 1) PushKey(SDL_SCANCODE_A, true);
    if (n == 2) PushKey(SDL_SCANCODE_A, true, true);  // auto-repeat
    if (n == 3) PushKey(SDL_SCANCODE_A, false);
    return n == 5;
  };
  ASSERT_TRUE(hge_->System_Start());
  const Frame expected[] = {{false, false, false},
                            {true, true, false},
                            {false, true, false},
                            {false, false, true},
                            {false, false, false}};
  ASSERT_EQ(seen.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(seen[i].down, expected[i].down) << "frame " << i + 1;
    EXPECT_EQ(seen[i].held, expected[i].held) << "frame " << i + 1;
    EXPECT_EQ(seen[i].up, expected[i].up) << "frame " << i + 1;
  }
  // The host gets one message per key event, and the auto-repeat among them has repeat set.
  ASSERT_EQ(host_.keys.size(), 3u);
  EXPECT_TRUE(host_.keys[0].down && host_.keys[0].vk == HGEK_A && !host_.keys[0].repeat);
  EXPECT_TRUE(host_.keys[1].down && host_.keys[1].repeat);
  EXPECT_FALSE(host_.keys[2].down);
}

// A touchpad tap delivers its press and release together: the frame that polls held buttons still sees
// the click, once.
TEST_F(EngineLoopTest, APressReleasedWithinAFrameIsHeldForThatFrame) {
  StartEngine();
  std::vector<bool> held;
  std::vector<bool> down;
  LoopScript::frame = [&] {
    held.push_back(hge_->Input_GetKeyState(HGEK_LBUTTON));
    down.push_back(hge_->Input_KeyDown(HGEK_LBUTTON));
    if (held.size() == 1) {
      // Both the press and its release are queued in frame 1, so frame 2 takes them together. The
      // true in both vectors there shows the button counts as down and held for that one frame;
      // frame 3 sees neither.
      for (const bool press : {true, false}) {
        SDL_Event b{};
        b.type = press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        b.button.button = SDL_BUTTON_LEFT;
        b.button.state = press ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&b);
      }
    }
    return held.size() == 3;
  };
  ASSERT_TRUE(hge_->System_Start());
  EXPECT_EQ(held, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(down, (std::vector<bool>{false, true, false}));
}

TEST_F(EngineLoopTest, KeysMapToVirtualKeyCodes) {
  StartEngine();
  // Left and right shift or control map to one code each, and the keypad's enter maps to
  // HGEK_ENTER.
  const struct {
    SDL_Scancode scancode;
    int vk;
  } cases[] = {{SDL_SCANCODE_SPACE, HGEK_SPACE},   {SDL_SCANCODE_F10, HGEK_F10},
               {SDL_SCANCODE_RSHIFT, HGEK_SHIFT},  {SDL_SCANCODE_LCTRL, HGEK_CTRL},
               {SDL_SCANCODE_UP, HGEK_UP},         {SDL_SCANCODE_0, HGEK_0},
               {SDL_SCANCODE_KP_5, HGEK_NUMPAD5},  {SDL_SCANCODE_ESCAPE, HGEK_ESCAPE},
               {SDL_SCANCODE_KP_ENTER, HGEK_ENTER}};
  size_t index = 0;
  int frame = 0;
  LoopScript::frame = [&] {
    ++frame;
    // Frame n checks the key pushed in frame n − 1; a press and release in the same frame still
    // read as KeyDown, as in the test above.
    if (frame > 1) {
      EXPECT_TRUE(hge_->Input_KeyDown(cases[index - 1].vk)) << "case " << index - 1;
    }
    // Nine cases take ten frames: the tenth checks the last case and ends the loop.
    if (index == sizeof(cases) / sizeof(cases[0])) return true;
    PushKey(cases[index].scancode, true);
    PushKey(cases[index].scancode, false);
    ++index;
    return false;
  };
  ASSERT_TRUE(hge_->System_Start());
}

TEST_F(EngineLoopTest, InputEventsCarryCharactersForTheGui) {
  StartEngine();
  std::vector<hgeInputEvent> events;
  int frame = 0;
  LoopScript::frame = [&] {
    ++frame;
    // Frame 1 queues a key, two texts and another key, and frame 2 reads them all as events.
    if (frame == 1) {
      PushKey(SDL_SCANCODE_A, true);
      PushText("a");
      PushText(u8"中");
      PushKey(SDL_SCANCODE_BACKSPACE, true);
    }
    hgeInputEvent e;
    while (hge_->Input_GetEvent(&e)) events.push_back(e);
    return frame == 3;
  };
  ASSERT_TRUE(hge_->System_Start());
  struct Expected {
    int type, key, chr;
  };
  // The text "a" that follows key A is joined to that KEYDOWN as its chr. The text with no key
  // before it comes as a KEYDOWN of key 0 with the character in chr. Backspace carries chr 8.
  const Expected expected[] = {
      {INPUT_KEYDOWN, HGEK_A, 'a'}, {INPUT_KEYDOWN, 0, 0xD6D0}, {INPUT_KEYDOWN, HGEK_BACKSPACE, 8}};
  ASSERT_EQ(events.size(), 3u) << "events of one frame are gone in the next";
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(events[i].type, expected[i].type) << i;
    EXPECT_EQ(events[i].key, expected[i].key) << i;
    EXPECT_EQ(events[i].chr, expected[i].chr) << i;
  }
  // The host gets the texts as the UTF-8 that SDL delivered.
  ASSERT_EQ(host_.texts.size(), 2u);
  EXPECT_EQ(host_.texts[0], "a");
  EXPECT_EQ(host_.texts[1], u8"中");
}

TEST_F(EngineLoopTest, MouseButtonsPositionAndWheel) {
  StartEngine();
  struct Seen {
    bool down, held;
    float x, y;
    int wheel;
    int events;
  };
  std::vector<Seen> seen;
  LoopScript::frame = [&] {
    Seen s{hge_->Input_KeyDown(HGEK_LBUTTON),
           hge_->Input_GetKeyState(HGEK_LBUTTON),
           0,
           0,
           hge_->Input_GetMouseWheel(),
           0};
    // The position is written over the zeros the struct was built with.
    hge_->Input_GetMousePos(&s.x, &s.y);
    hgeInputEvent e;
    while (hge_->Input_GetEvent(&e)) ++s.events;
    seen.push_back(s);
    // Frame 1 queues a left press at (10, 20) and a wheel step of 2.
    if (seen.size() == 1) {
      SDL_Event b{};
      b.type = SDL_MOUSEBUTTONDOWN;
      b.button.button = SDL_BUTTON_LEFT;
      b.button.state = SDL_PRESSED;
      b.button.x = 10;
      b.button.y = 20;
      SDL_PushEvent(&b);
      SDL_Event w{};
      w.type = SDL_MOUSEWHEEL;
      w.wheel.y = 2;
      SDL_PushEvent(&w);
    }
    return seen.size() == 3;
  };
  ASSERT_TRUE(hge_->System_Start());
  ASSERT_EQ(seen.size(), 3u);
  // Frame 2 sees the press, the position, the wheel and two events. Frame 3 still holds the
  // button, since no release came, but it is no longer down and the wheel is back to 0, so the
  // wheel counts per frame.
  EXPECT_TRUE(seen[1].down);
  EXPECT_TRUE(seen[1].held);
  EXPECT_EQ(seen[1].x, 10.0f);
  EXPECT_EQ(seen[1].y, 20.0f);
  EXPECT_EQ(seen[1].wheel, 2);
  EXPECT_EQ(seen[1].events, 2);
  EXPECT_FALSE(seen[2].down);
  EXPECT_TRUE(seen[2].held);
  EXPECT_EQ(seen[2].wheel, 0);
}

TEST_F(EngineLoopTest, AFrameFunctionReturningTrueEndsTheLoopBeforeRendering) {
  StartEngine();
  int frames = 0;
  int renders = 0;
  // The third frame returns true, so its render never runs: three frames, two renders.
  LoopScript::frame = [&] { return ++frames == 3; };
  LoopScript::render = [&] {
    ++renders;
    return false;
  };
  EXPECT_TRUE(hge_->System_Start());
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(renders, 2);
  EXPECT_EQ(host_.pumps, 3) << "the host's messages are pumped once per iteration";
}

TEST_F(EngineLoopTest, ClosingTheWindowAsksTheExitFunction) {
  struct Way {
    const char* name;
    std::function<void(RecordingHost&)> close;
  };
  const Way ways[] = {
      {"SDL quit", [](RecordingHost&) { PushQuit(); }},
      {"window close", [](RecordingHost&) { PushWindowEvent(SDL_WINDOWEVENT_CLOSE); }},
      {"the host's WM_CLOSE",
       [](RecordingHost& host) {
         // The callback clears itself, so each arming closes the window on one pump only.
         host.onPump = [&host] {
           host.onPump = nullptr;
           host.CloseWindow();
         };
       }},
  };
  // One engine serves all three ways; System_Start runs again for each.
  StartEngine();
  for (const Way& way : ways) {
    int frames = 0;
    int exitCalls = 0;
    LoopScript::frame = [&] {
      ++frames;
      // The close at frame 1 asks the exit function, which refuses, and the loop goes on. The
      // close at frame 3 is accepted, so the loop ends after frame 3, though the frame function
      // would run to 10.
      if (frames == 1 || frames == 3) way.close(host_);
      return frames == 10;
    };
    LoopScript::exit = [&] { return ++exitCalls == 2; };  // refuses the first time
    EXPECT_TRUE(hge_->System_Start()) << way.name;
    EXPECT_EQ(exitCalls, 2) << way.name;
    EXPECT_EQ(frames, 3) << way.name;
  }
}

TEST_F(EngineLoopTest, AnUnfocusedWindowSuspendsFramesUnlessToldNotTo) {
  // The test runs once with suspension and once without; the engine is shut down after each run so
  // the next one starts fresh.
  for (bool dontSuspend : {false, true}) {
    StartEngine(false);
    hge_->System_SetState(HGE_DONTSUSPEND, dontSuspend);
    ASSERT_TRUE(hge_->System_Initiate());
    host_.pumps = 0;
    int frames = 0;
    // The focus comes back on the sixth pump.
    host_.onPump = [&] {
      if (host_.pumps == 6) PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    };
    LoopScript::frame = [&] {
      if (++frames == 1) PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
      return frames == 3;
    };
    ASSERT_TRUE(hge_->System_Start());
    // Without suspension, frames go on: three frames, three pumps. With it, frames stop after the
    // focus loss in frame 1 until the focus event pushed at pump 6 is taken, so frames 2 and 3
    // need at least the seventh pump.
    if (dontSuspend) {
      EXPECT_EQ(host_.pumps, 3);
    } else {
      EXPECT_GE(host_.pumps, 7) << "no frames while unfocused, but the host's messages still flow";
    }
    host_.onPump = nullptr;
    hge_->System_Shutdown();
  }
}

TEST_F(EngineLoopTest, TheFrameLimiterHoldsTheFrameRate) {
  StartEngine(false);
  // 50 frames per second gives the 0.02 s period. So frame n is expected no earlier than n × 0.02
  // s: the first frame already waits one period, and the eleventh waits at least 0.22 s.
  hge_->System_SetState(HGE_FPS, 50);
  ASSERT_TRUE(hge_->System_Initiate());
  // The limiter keeps frame n at least n periods after the start: a busy machine makes frames later, and a
  // late frame may be followed by an early one that catches up, but none is ahead of the schedule.
  constexpr int kFrames = 11;
  constexpr double kPeriod = 0.02;
  constexpr double kClockSlack = 1e-6;  // the deltas are floats
  std::vector<double> frameTimes;
  double deltas = 0;
  const auto start = std::chrono::steady_clock::now();
  LoopScript::frame = [&] {
    frameTimes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    deltas += hge_->Timer_GetDelta();
    return static_cast<int>(frameTimes.size()) == kFrames;
  };
  ASSERT_TRUE(hge_->System_Start());
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(frameTimes.size(), static_cast<size_t>(kFrames));
  for (int n = 1; n <= kFrames; ++n) EXPECT_GE(frameTimes[n - 1], n * kPeriod) << "frame " << n;
  // 11 × 0.02 = 0.22 s: the summed deltas must reach that, less the slack, and not exceed the time
  // measured around the loop.
  EXPECT_GE(deltas, kFrames * kPeriod - kClockSlack) << "the frame times add up to the periods waited";
  EXPECT_LE(deltas, elapsed + kClockSlack) << "and to no more than the time that passed";
}

// A message that arrives while the engine waits for its next frame is pumped at once, and the frame rate
// stays what it was set to.
TEST_F(EngineLoopTest, MessagesArrivingDuringTheFrameWaitArePumpedAtOnce) {
  StartEngine(false);
  hge_->System_SetState(HGE_FPS, 30);
  ASSERT_TRUE(hge_->System_Initiate());
  // Each wait gets a message 5 ms in, so every frame period adds a pump beyond the frame's own,
  // which is why pumps must outnumber frames.
  host_.messageInWait = std::chrono::milliseconds(5);
  host_.pumps = 0;
  int frames = 0;
  LoopScript::frame = [&] { return ++frames == 7; };
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(hge_->System_Start());
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GT(host_.pumps, frames) << "messages that came inside the waits were pumped before their frames";
  EXPECT_GE(elapsed, 0.19) << "six frame periods of 33 ms";
}

TEST_F(EngineLoopTest, ACloseArrivingDuringTheFrameWaitEndsTheWaitAtOnce) {
  StartEngine(false);
  // With a one-second period, only the close brought by the pump in the first wait can explain an
  // end well under 0.9 s; the frame function never ends the loop.
  hge_->System_SetState(HGE_FPS, 1);
  ASSERT_TRUE(hge_->System_Initiate());
  host_.messageInWait = std::chrono::milliseconds(5);
  // Every pump closes the window.
  host_.onPump = [this] { host_.CloseWindow(); };
  LoopScript::frame = [] { return false; };
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(hge_->System_Start());
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(elapsed, 0.9) << "the frame period is a second";
  host_.onPump = nullptr;
}

TEST_F(EngineLoopTest, TheHostGivesTheWindowHandleAndLosesItAtShutdown) {
  StartEngine();
  ASSERT_EQ(host_.titles.size(), 1u);
  EXPECT_EQ(host_.titles[0], "reefcore test");
  // HGE_HWND reports the handle the host created.
  EXPECT_EQ(hge_->System_GetState(HGE_HWND), RecordingHost::kHandle);
  hge_->System_Shutdown();
  ASSERT_EQ(host_.destroyed.size(), 1u);
  EXPECT_EQ(host_.destroyed[0], RecordingHost::kHandle);
  // After shutdown the host has destroyed that window exactly once, and the state reads null.
  EXPECT_EQ(hge_->System_GetState(HGE_HWND), nullptr);

  // Without a host, Initiate still succeeds and the loop runs two frames with no window handle.
  Engine_SetHost(nullptr);
  ASSERT_TRUE(hge_->System_Initiate());
  EXPECT_EQ(hge_->System_GetState(HGE_HWND), nullptr) << "without a host the engine still runs";
  int frames = 0;
  LoopScript::frame = [&] { return ++frames == 2; };
  EXPECT_TRUE(hge_->System_Start());
}

TEST_F(EngineLoopTest, TitleAndMouseStatesReachTheWindow) {
  StartEngine(false);
  // The title is given in the game's code page and must reach the SDL window as UTF-8; a hidden
  // mouse turns SDL's cursor off.
  hge_->System_SetState(HGE_TITLE, "Quorvex 游戏");  // code page 936 bytes
  hge_->System_SetState(HGE_HIDEMOUSE, true);
  ASSERT_TRUE(hge_->System_Initiate());
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(window), u8"Quorvex 游戏");
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);

  int frames = 0;
  LoopScript::frame = [&] {
    if (++frames == 1) {
      // States changed inside a frame act on the window at once; the plain ASCII title reads the
      // same in both encodings.
      hge_->System_SetState(HGE_HIDEMOUSE, false);  // as a dialog does when it opens
      hge_->System_SetState(HGE_TITLE, "Quorvex");
    }
    return frames == 2;
  };
  ASSERT_TRUE(hge_->System_Start());
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  EXPECT_STREQ(SDL_GetWindowTitle(window), "Quorvex");
  EXPECT_STREQ(hge_->System_GetState(HGE_TITLE), "Quorvex");
}

TEST_F(EngineLoopTest, SystemStartRefusesWithoutInitiateOrFrameFunction) {
  StartEngine(false);
  // Without Initiate, Start fails and leaves an error message. With the frame function set to
  // null, Start still fails after Initiate.
  EXPECT_FALSE(hge_->System_Start());
  EXPECT_STRNE(hge_->System_GetErrorMessage(), "");
  hge_->System_SetState(HGE_FRAMEFUNC, static_cast<hgeCallback>(nullptr));
  ASSERT_TRUE(hge_->System_Initiate());
  EXPECT_FALSE(hge_->System_Start());
}

TEST_F(EngineLoopTest, AnInputScriptPlaysItsStepsInTheFramesItNames) {
  const std::string script = folder_->path() + "/input.txt";
  // Each script line is a frame number, a step and its arguments, and a line starting with # is a
  // remark. Frame 2 moves the pointer, frame 3 presses the left button and Space, and frame 4
  // releases Space.
  std::ofstream(script) << "# pointer, then a click and a key\n"
                           "2 mouse 10 20\n"
                           "3 button left down\n"
                           "3 key Space down\n"
                           "4 key Space up\n";
  setenv("REEFCORE_INPUT", script.c_str(), 1);
  StartEngine();
  // The variable is unset right after StartEngine, yet the steps still play, so the script is
  // taken when the engine starts.
  unsetenv("REEFCORE_INPUT");
  struct Frame {
    float x, y;
    bool click, space, spaceUp;
  };
  std::vector<Frame> seen;
  LoopScript::frame = [&] {
    Frame f{};
    hge_->Input_GetMousePos(&f.x, &f.y);
    f.click = hge_->Input_KeyDown(HGEK_LBUTTON);
    f.space = hge_->Input_KeyDown(HGEK_SPACE);
    f.spaceUp = hge_->Input_KeyUp(HGEK_SPACE);
    seen.push_back(f);
    return seen.size() == 4;
  };
  ASSERT_TRUE(hge_->System_Start());
  ASSERT_EQ(4u, seen.size());
  // seen[i] holds frame i + 1.
  EXPECT_FALSE(seen[0].click || seen[0].space);
  EXPECT_EQ(10, seen[1].x);
  EXPECT_EQ(20, seen[1].y);
  EXPECT_TRUE(seen[2].click && seen[2].space);
  EXPECT_TRUE(seen[3].spaceUp);
}

// A wait holds the script until its file appears (here: made by the frame function at frame 5); the steps
// after it count from there, and a capture writes the frame it names.
TEST_F(EngineLoopTest, AnInputScriptWaitsForAFileAndCapturesFrames) {
  const std::string script = folder_->path() + "/input.txt";
  const std::string marker = folder_->path() + "/ready";
  const std::string picture = folder_->path() + "/shot.png";
  // The steps after the wait need not be in frame order: "3 key Return down" comes after "4 key
  // Space up" and still plays first.
  std::ofstream(script) << "2 key Space down\n"
                           "3 wait " << marker << "\n"
                           "4 key Space up\n"
                           "3 key Return down\n"
                           "5 capture " << picture << "\n";
  setenv("REEFCORE_INPUT", script.c_str(), 1);
  StartEngine();
  unsetenv("REEFCORE_INPUT");
  std::vector<int> spaceUp, enter;
  int frames = 0;
  LoopScript::frame = [&] {
    ++frames;
    if (hge_->Input_KeyUp(HGEK_SPACE)) spaceUp.push_back(frames);
    if (hge_->Input_KeyDown(HGEK_ENTER)) enter.push_back(frames);
    if (frames == 5) std::ofstream(marker) << "";
    return frames == 10;
  };
  // The render clears to a colour so the capture has a picture to write; the test checks only that
  // the file exists.
  LoopScript::render = [&] {
    hge_->Gfx_BeginScene();
    hge_->Gfx_Clear(0xFF204060);
    hge_->Gfx_EndScene();
    return false;
  };
  ASSERT_TRUE(hge_->System_Start());
  // Found at frame 6 (the file is made after the frame's input): "3" is frame 6, "4" frame 7, "5" frame 8.
  EXPECT_EQ(std::vector<int>{6}, enter);
  EXPECT_EQ(std::vector<int>{7}, spaceUp);
  EXPECT_TRUE(std::ifstream(picture).good());
}

TEST_F(EngineLoopTest, ABadInputScriptIsLoggedAndPlaysNothing) {
  const std::string script = folder_->path() + "/input.txt";
  // The first line is a valid step, yet the bad second line makes the whole script play nothing,
  // so Space is never held.
  std::ofstream(script) << "1 key Space down\n1 key NoSuchKey down\n";
  setenv("REEFCORE_INPUT", script.c_str(), 1);
  StartEngine();
  unsetenv("REEFCORE_INPUT");
  bool space = false;
  LoopScript::frame = [&] {
    space |= hge_->Input_GetKeyState(HGEK_SPACE);
    // One frame is enough: the frame function ends the loop at once.
    return true;
  };
  ASSERT_TRUE(hge_->System_Start());
  EXPECT_FALSE(space);
  // The log line names the script file and the number of the bad line.
  EXPECT_EQ(1, LogLinesContaining("input.txt:2: not a step"));
}

}  // namespace
