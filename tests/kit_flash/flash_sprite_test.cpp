// FlashPlayer, its site and event sink, and FlashSprite over the real movie control and the recording
// fake engine.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "kit/flash/flash_event_sink.h"
#include "kit/flash/flash_player.h"
#include "kit/flash/flash_site.h"
#include "kit/flash/flash_sprite.h"
#include "platform/win/path_map.h"
#include "tests/flash/swf_test_movies.h"
#include "tests/support/fake_engine.h"

namespace {

// Counts the controls made through CountingClassObject; SetUp sets it back to zero so each test
// sees only its own.
int g_controlsCreated = 0;

// The control's class object, counting the controls made through it.
HRESULT CountingClassObject(REFCLSID clsid, REFIID iid, void** object) {
  ++g_controlsCreated;  // one class object is asked for per control
  return FlashControlGetClassObject(clsid, iid, object);
}

// Writes the movie beside the test program, where FlashSprite looks for relative names. Tests running side by
// side write the same files: each writes its own copy and renames it over, so that no reader sees a part.
void WriteBesideProgram(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = ResolveWindowsPath(FlashMoviePath(name.c_str()));
  const std::string part = path + "." + std::to_string(getpid());
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the rename.
  std::ofstream(part, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_EQ(std::rename(part.c_str(), path.c_str()), 0) << path;
}

std::vector<uint8_t> StoppingMovie() {
  // An 8 x 8 movie at 60 frames a second: the first frame places a green square over the whole
  // stage, and the second frame stops the movie.
  swfw::SwfWriter writer(8, 8, 60);
  swfw::ShapeBuilder square;
  square.Rectangle(square.AddSolidFill(swfw::Color{0, 255, 0}), 0, 0, 8, 8);
  writer.Place(1, writer.DefineShape(square), swfw::Transform{});
  writer.ShowFrame();
  writer.Stop();
  writer.ShowFrame();
  return writer.Finish(false);
}

// Records end notifications and FS commands so tests can see how often and with what the player
// calls its hooks.
class RecordingPlayer : public FlashPlayer {
 public:
  int ends = 0;
  std::vector<std::pair<std::string, std::string>> commands;
  void OnMovieEnd() override { ++ends; }
  void OnFSCommand(const std::string& command, const std::string& args) override { commands.emplace_back(command, args); }
};

class FlashSpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.Reset();
    g_controlsCreated = 0;
    // Every control made during the test goes through the counting class object.
    CoRegisterInProcessServer(CLSID_ShockwaveFlash, CountingClassObject);
    // Both movies are written again before every test, so each test reads complete files.
    WriteBesideProgram("flash_sprite_test.swf", swftest::ThreeFrameMovie(false));
    WriteBesideProgram("flash_sprite_stop.swf", StoppingMovie());
  }
  void TearDown() override { CoUnregisterInProcessServer(CLSID_ShockwaveFlash); }

  FakeEngine& fake = FakeEngine::Get();
};

TEST(FlashMoviePath, DrivePathsStayAndOthersAreBelowTheProgram) {
  // A path with a drive letter is kept as given.
  EXPECT_EQ(FlashMoviePath("C:\\movie.swf"), "C:\\movie.swf");
  char program[512] = {};
  // GetModuleFileNameA returns the length it wrote, which bounds the string taken from the buffer.
  const std::string path(program, GetModuleFileNameA(nullptr, program, sizeof(program)));
  const std::string folder = path.substr(0, path.rfind('\\') + 1);
  EXPECT_EQ(FlashMoviePath("Raviv\\images\\Loading.swf"), folder + "Raviv\\images\\Loading.swf");
  // A single letter with no colon is not taken for a drive, so it goes below the program's folder.
  EXPECT_EQ(FlashMoviePath("C"), folder + "C");
}

TEST_F(FlashSpriteTest, FirstUpdateCopiesTheMovieFrameIntoTheTexture) {
  FlashSprite sprite;
  ASSERT_TRUE(sprite.Load("flash_sprite_test.swf", 80, 60));
  ASSERT_EQ(fake.TextureCreates().size(), 1u);
  const HTEXTURE texture = fake.TextureCreates()[0].tex;
  EXPECT_TRUE(sprite.Update(0.0f));  // dirty since the player was made
  const FakeEngine::TextureInfo info = fake.Texture(texture);
  // Pixel (14, 30) of the 80-wide texture lies inside the red square; the value is ARGB with full
  // alpha.
  EXPECT_EQ(info.pixels[30 * info.width + 14], 0xFFFF0000u);  // the red square, alpha included
  EXPECT_EQ(info.pixels[0], 0x00FFFFFFu);  // transparent mode: the white fill, not the movie background
  // Every lock was released after the copy.
  EXPECT_EQ(info.lockCount, 0);
  EXPECT_FALSE(sprite.Update(0.0f));  // nothing new: no copy
  // Only the first copy locked the texture; the second Update skipped it.
  EXPECT_EQ(fake.TextureLocks().size(), 1u);
  swftest::PumpMessagesFor(120);                       // the movie's next frame asks for a redraw
  EXPECT_TRUE(sprite.Update(0.0f));
  // The 80 x 60 texture is drawn at (10, 20), so its bottom-right corner lands at (90, 80).
  EXPECT_TRUE(sprite.Render(10, 20));
  ASSERT_EQ(fake.Quads().size(), 1u);
  const hgeQuad quad = fake.Quads()[0];
  EXPECT_EQ(quad.tex, texture);
  EXPECT_EQ(quad.blend, 2);
  EXPECT_FLOAT_EQ(quad.v[2].x, 90);
  EXPECT_FLOAT_EQ(quad.v[2].y, 80);
  EXPECT_EQ(quad.v[0].col, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(quad.v[0].z, 0.5f);
}

TEST_F(FlashSpriteTest, SecondLoadReplacesTheTextureAndKeepsThePlayer) {
  FlashSprite sprite;
  ASSERT_TRUE(sprite.Load("flash_sprite_test.swf", 80, 60));
  // A second Load with another size frees the first texture and creates a new one, but keeps the
  // one control made by the first.
  ASSERT_TRUE(sprite.Load("flash_sprite_test.swf", 40, 30));
  EXPECT_EQ(g_controlsCreated, 1);
  ASSERT_EQ(fake.TextureCreates().size(), 2u);
  ASSERT_EQ(fake.TextureFrees().size(), 1u);
  EXPECT_EQ(fake.TextureFrees()[0], fake.TextureCreates()[0].tex);
}

TEST_F(FlashSpriteTest, WithoutAControlLoadFailsAndNothingIsDrawn) {
  // With no class object registered the player gets no control, so every step below must fail
  // without drawing or leaving a texture.
  CoUnregisterInProcessServer(CLSID_ShockwaveFlash);
  FlashSprite sprite;
  EXPECT_FALSE(sprite.Render(0, 0));  // before any Load
  EXPECT_FALSE(sprite.Load("flash_sprite_test.swf", 80, 60));
  EXPECT_FALSE(sprite.Update(0.0f));
  EXPECT_FALSE(sprite.Render(0, 0));
  EXPECT_TRUE(fake.Quads().empty());
  EXPECT_EQ(fake.LiveTextureCount(), 0u);

  FlashPlayer player;  // every operation is harmless
  EXPECT_FALSE(player.HasControl());
  EXPECT_FALSE(player.LoadMovie("x.swf", 10, 10, nullptr));
  player.SetQuality(2);
  player.GotoAndPlay(0);
  player.CheckEnd();
  EXPECT_FALSE(player.RedrawIfDirty());
}

TEST_F(FlashSpriteTest, ControlComesFromItsOwnLibraryWhenInstalled) {
  CoUnregisterInProcessServer(CLSID_ShockwaveFlash);
  // With the Flash class unregistered, the player gets its control through the DllGetClassObject
  // export of an installed flash.ocx, here the counting function.
  static const ModuleExport exports[] = {{"DllGetClassObject", reinterpret_cast<FARPROC>(&CountingClassObject)}};
  InstallModule("flash.ocx", exports, 1);
  {
    FlashPlayer player;
    EXPECT_TRUE(player.HasControl());
    EXPECT_EQ(g_controlsCreated, 1);
  }
  // Uninstalled only after the player's scope has closed.
  UninstallModule("flash.ocx");
}

TEST_F(FlashSpriteTest, MovieEndIsReportedOnce) {
  RecordingPlayer player;
  ASSERT_TRUE(player.LoadMovie(ResolveWindowsPath(FlashMoviePath("flash_sprite_stop.swf")), 8, 8, nullptr));
  EXPECT_TRUE(player.RedrawIfDirty());   // the first redraw after loading draws
  EXPECT_FALSE(player.RedrawIfDirty());
  // The square covers the whole 8 x 8 stage, so pixel 0 is opaque green.
  EXPECT_EQ(player.GetBits()[0], 0xFF00FF00u);
  player.CheckEnd();
  EXPECT_EQ(player.ends, 0);
  swftest::PumpMessagesFor(80);  // 60 frames a second: the second frame stops the movie
  player.CheckEnd();
  // Checking again after the end reports nothing more, so the count stays at one.
  player.CheckEnd();
  EXPECT_EQ(player.ends, 1);
}

TEST_F(FlashSpriteTest, FsCommandNeedsTwoStringArguments) {
  RecordingPlayer player;
  // Made with new and freed by its final Release, whose count of 0 is checked at the end.
  FlashEventSink* sink = new FlashEventSink(&player);
  VARIANT args[2];
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  args[0].vt = args[1].vt = VT_BSTR;
  args[0].bstrVal = SysAllocString(u"参数");
  args[1].bstrVal = SysAllocString(u"quit");
  // DISPPARAMS lists arguments last to first, so args[1] ("quit") is the command and args[0], a
  // non-ASCII string, is its argument.
  DISPPARAMS two{args, nullptr, 2, 0};
  DISPPARAMS one{args, nullptr, 1, 0};
  // With one argument the call still returns S_OK but records no command.
  EXPECT_EQ(sink->Invoke(DISPID_FLASH_FSCOMMAND, IID_IUnknown, 0, DISPATCH_METHOD, &one, nullptr, nullptr, nullptr), S_OK);
  VARIANT number;
  VariantInit(&number);
  number.vt = VT_I4;
  // A number in place of a string also returns S_OK and records nothing.
  VARIANT mixed[2] = {number, args[1]};
  DISPPARAMS notStrings{mixed, nullptr, 2, 0};
  EXPECT_EQ(sink->Invoke(DISPID_FLASH_FSCOMMAND, IID_IUnknown, 0, DISPATCH_METHOD, &notStrings, nullptr, nullptr, nullptr),
            S_OK);
  EXPECT_TRUE(player.commands.empty());
  EXPECT_EQ(sink->Invoke(DISPID_FLASH_FSCOMMAND, IID_IUnknown, 0, DISPATCH_METHOD, &two, nullptr, nullptr, nullptr), S_OK);
  ASSERT_EQ(player.commands.size(), 1u);
  EXPECT_EQ(player.commands[0].first, "quit");
  EXPECT_EQ(player.commands[0].second, "参数");  // in the system's code page
  // Ready-state changes are accepted and record no command.
  EXPECT_EQ(sink->Invoke(DISPID_FLASH_READYSTATECHANGE, IID_IUnknown, 0, DISPATCH_METHOD, &one, nullptr, nullptr, nullptr),
            S_OK);
  // An unknown dispatch id gives DISP_E_MEMBERNOTFOUND.
  EXPECT_EQ(sink->Invoke(7, IID_IUnknown, 0, DISPATCH_METHOD, &two, nullptr, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
  void* object = nullptr;
  // The sink refuses the client-site interface with E_NOTIMPL.
  EXPECT_EQ(sink->QueryInterface(IID_IOleClientSite, &object), E_NOTIMPL);
  VariantClear(&args[0]);
  VariantClear(&args[1]);
  EXPECT_EQ(sink->Release(), 0u);
}

TEST_F(FlashSpriteTest, SiteAnswersAsAWindowlessContainerWithoutAWindow) {
  FlashPlayer player;
  ASSERT_TRUE(player.LoadMovie(ResolveWindowsPath(FlashMoviePath("flash_sprite_stop.swf")), 8, 8, nullptr));
  EXPECT_TRUE(player.RedrawIfDirty());
  // Like the sink, the site is made with new and must reach zero on its final Release, so each
  // interface handed out below is released at once.
  FlashSite* site = new FlashSite(&player);
  struct Row {
    const IID* iid;
    bool answered;
  };
  const Row rows[] = {{&IID_IUnknown, true},           {&IID_IOleWindow, true},
                      {&IID_IOleInPlaceSite, true},     {&IID_IOleInPlaceSiteEx, true},
                      {&IID_IOleInPlaceSiteWindowless, true}, {&IID_IOleClientSite, true},
                      {&IID_IOleInPlaceFrame, false},   {&IID_IDispatch, false}};
  for (const Row& row : rows) {
    void* object = nullptr;
    const HRESULT hr = site->QueryInterface(*row.iid, &object);
    // Every site interface down to windowless in-place is answered; the frame and dispatch
    // interfaces are refused with E_NOTIMPL.
    EXPECT_EQ(hr, row.answered ? S_OK : E_NOTIMPL);
    if (object) static_cast<IUnknown*>(object)->Release();
  }
  // The out pointers start non-null so the test can see GetWindowContext clear them, and fMDIApp
  // starts TRUE for the same reason.
  IOleInPlaceFrame* frame = reinterpret_cast<IOleInPlaceFrame*>(1);
  IOleInPlaceUIWindow* document = reinterpret_cast<IOleInPlaceUIWindow*>(1);
  RECT position{}, clip{};
  OLEINPLACEFRAMEINFO info{};
  info.fMDIApp = TRUE;
  EXPECT_EQ(site->GetWindowContext(&frame, &document, &position, &clip, &info), S_OK);
  EXPECT_EQ(frame, nullptr);
  EXPECT_EQ(document, nullptr);
  // The rectangles take the loaded movie's 8 x 8 size.
  EXPECT_EQ(position.right, 8);
  EXPECT_EQ(clip.bottom, 8);
  EXPECT_FALSE(info.fMDIApp);
  HWND window = nullptr;
  EXPECT_EQ(site->GetWindow(&window), E_FAIL);
  EXPECT_EQ(site->RequestUIActivate(), S_FALSE);
  EXPECT_EQ(site->AdjustRect(nullptr), E_INVALIDARG);
  EXPECT_EQ(site->AdjustRect(&position), S_OK);
  HDC dc = nullptr;
  EXPECT_EQ(site->GetDC(nullptr, 0, &dc), E_INVALIDARG);
  // The redraw done above cleared the dirty state.
  EXPECT_FALSE(player.RedrawIfDirty());
  EXPECT_EQ(site->InvalidateRect(nullptr, FALSE), S_OK);  // asks the player to draw again
  EXPECT_TRUE(player.RedrawIfDirty());
  EXPECT_EQ(site->Release(), 0u);
}

}  // namespace
