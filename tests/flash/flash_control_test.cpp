// The movie control through its OLE interfaces, as a container uses it: creation through the class
// registry, windowless activation, drawing into a DC's 32-bit bitmap, the frame timer, invalidation,
// FSCommand events, hit testing and refused movies.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/com_runtime.h"
#include "platform/flash/shockwave_flash.h"
#include "platform/gdi/gdi.h"
#include "platform/win/winapi.h"
#include "tests/flash/swf_test_movies.h"

namespace {

// A windowless site that counts invalidations and records FSCommands.
class TestSite final : public IOleInPlaceSiteWindowless, public IOleClientSite, public IDispatch {
 public:
  // InvalidateRect calls; tests compare the count before and after pumping messages.
  int invalidations = 0;
  // (command, argument) pairs in arrival order.
  std::vector<std::pair<std::u16string, std::u16string>> commands;
  // Dispatch events other than FSCommand.
  int otherEvents = 0;
  // Starts at 1 for the stack owner; TearDown expects it back at 1.
  ULONG references = 1;

  // One object serves as in-place site, client site and event sink. IUnknown answers with the
  // IOleInPlaceSiteWindowless base, so identity queries return the same pointer each time.
  HRESULT QueryInterface(REFIID iid, void** object) override {
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IOleInPlaceSiteWindowless || iid == IID_IOleInPlaceSiteEx ||
        iid == IID_IOleInPlaceSite || iid == IID_IOleWindow) {
      *object = static_cast<IOleInPlaceSiteWindowless*>(this);
    } else if (iid == IID_IOleClientSite) {
      *object = static_cast<IOleClientSite*>(this);
    } else if (iid == DIID__IShockwaveFlashEvents || iid == IID_IDispatch) {
      *object = static_cast<IDispatch*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++references; }
  // Only counts; nothing is deleted.
  ULONG Release() override { return --references; }  // lives on the test's stack
  // The site has no window to give.
  HRESULT GetWindow(HWND*) override { return E_FAIL; }
  HRESULT ContextSensitiveHelp(BOOL) override { return S_OK; }
  HRESULT CanInPlaceActivate() override { return S_OK; }
  HRESULT OnInPlaceActivate() override { return S_OK; }
  HRESULT OnUIActivate() override { return S_OK; }
  // Position and clip rectangles are both 80x60, matching the fixture's bitmap. No frame or
  // document window is given.
  HRESULT GetWindowContext(IOleInPlaceFrame** f, IOleInPlaceUIWindow** d, LPRECT p, LPRECT c,
                           OLEINPLACEFRAMEINFO*) override {
    *f = nullptr;
    *d = nullptr;
    *p = *c = RECT{0, 0, 80, 60};
    return S_OK;
  }
  HRESULT Scroll(SIZE) override { return S_OK; }
  HRESULT OnUIDeactivate(BOOL) override { return S_OK; }
  HRESULT OnInPlaceDeactivate() override { return S_OK; }
  HRESULT DiscardUndoState() override { return S_OK; }
  HRESULT DeactivateAndUndo() override { return S_OK; }
  HRESULT OnPosRectChange(LPCRECT) override { return S_OK; }
  HRESULT OnInPlaceActivateEx(BOOL*, DWORD) override { return S_OK; }
  HRESULT OnInPlaceDeactivateEx(BOOL) override { return S_OK; }
  HRESULT RequestUIActivate() override { return S_FALSE; }
  // S_OK lets in-place activation be windowless.
  HRESULT CanWindowlessActivate() override { return S_OK; }
  HRESULT GetCapture() override { return S_FALSE; }
  HRESULT SetCapture(BOOL) override { return S_FALSE; }
  HRESULT GetFocus() override { return S_OK; }
  HRESULT SetFocus(BOOL) override { return S_OK; }
  // The site hands out no DC; these tests draw through DrawFrame's DC.
  HRESULT GetDC(LPCRECT, DWORD, HDC*) override { return E_INVALIDARG; }
  HRESULT ReleaseDC(HDC) override { return E_INVALIDARG; }
  // Counted; the rectangle is ignored.
  HRESULT InvalidateRect(LPCRECT, BOOL) override {
    ++invalidations;
    return S_OK;
  }
  HRESULT InvalidateRgn(HRGN, BOOL) override { return S_OK; }
  HRESULT ScrollRect(INT, INT, LPCRECT, LPCRECT) override { return S_OK; }
  HRESULT AdjustRect(LPRECT) override { return S_OK; }
  HRESULT OnDefWindowMessage(UINT, WPARAM, LPARAM, LRESULT*) override { return S_FALSE; }
  HRESULT SaveObject() override { return S_OK; }
  HRESULT GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  HRESULT GetContainer(IOleContainer**) override { return E_NOINTERFACE; }
  HRESULT ShowObject() override { return S_OK; }
  HRESULT OnShowWindow(BOOL) override { return S_OK; }
  HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // DISPPARAMS hold arguments last-first, so rgvarg[1] is the command and rgvarg[0] its argument.
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    if (id != DISPID_FLASH_FSCOMMAND) {
      ++otherEvents;
      return S_OK;
    }
    EXPECT_EQ(params->cArgs, 2u);
    commands.emplace_back(params->rgvarg[1].bstrVal, params->rgvarg[0].bstrVal);
    return S_OK;
  }
};

class Bstr {
 public:
  // Allocates ascii.size() units, then widens each byte into one.
  explicit Bstr(const std::string& ascii) : text_(SysAllocStringLen(nullptr, static_cast<UINT>(ascii.size()))) {
    for (size_t i = 0; i < ascii.size(); ++i) text_[i] = static_cast<char16_t>(ascii[i]);
  }
  ~Bstr() { SysFreeString(text_); }
  // Converts implicitly to BSTR parameters. A temporary lives to the end of the full expression,
  // so it lasts through the call.
  operator BSTR() const { return text_; }

 private:
  BSTR text_;
};

// A private folder for the test's movies, removed at the end.
class MovieFolder {
 public:
  MovieFolder() {
    // mkdtemp rewrites XXXXXX in place, so pattern then holds the created folder; "." is used if
    // it fails.
    char pattern[] = "/tmp/flash_control_test.XXXXXX";
    path_ = mkdtemp(pattern) ? pattern : ".";
  }
  ~MovieFolder() { std::filesystem::remove_all(path_); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

std::string WriteMovie(const std::string& name, const std::vector<uint8_t>& bytes) {
  // Static: made on the first call and shared by all tests, so its folder is removed at program
  // exit.
  static MovieFolder folder;
  const std::string path = folder.Path() + "/" + name + ".swf";
  // The temporary stream flushes and closes at the end of the statement, before put_Movie reads
  // the file. Writing the same name again overwrites the movie.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

class FlashControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Order matters: COM, then the class registration, then creation with the site as client site,
    // in-place activation, and the advise. Events raised during put_Movie then reach the site.
    CoInitialize(nullptr);
    RegisterFlashControl();
    ASSERT_EQ(OleCreate(CLSID_ShockwaveFlash, IID_IOleObject, OLERENDER_DRAW, nullptr, &site, nullptr,
                        reinterpret_cast<void**>(&object)),
              S_OK);
    ASSERT_EQ(object->QueryInterface(IID_IShockwaveFlash, reinterpret_cast<void**>(&flash)), S_OK);
    ASSERT_EQ(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &site, 0, nullptr, nullptr), S_OK);
    IConnectionPointContainer* container = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
    ASSERT_EQ(container->FindConnectionPoint(DIID__IShockwaveFlashEvents, &point), S_OK);
    container->Release();
    ASSERT_EQ(point->Advise(static_cast<IDispatch*>(&site), &cookie), S_OK);
    dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    // The negative height makes the DIB top-down, so row 0 is the top and At(x, y) reads pixels[y
    // * 80 + x]; each pixel is 32 bits.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 80, -60, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    pixels = static_cast<uint32_t*>(bits);
    // With the bitmap selected, drawing into dc lands in pixels.
    SelectObject(dc, bitmap);
  }
  void TearDown() override {
    // Teardown runs in reverse order of SetUp.
    point->Unadvise(cookie);
    point->Release();
    flash->Release();
    object->Close(OLECLOSE_NOSAVE);
    // Close comes before the final Release; a return of 0 shows the test held the last reference.
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(site.references, 1u);  // every reference the control took is given back
    // The DC goes first, because the bitmap stays selected into it until then.
    DeleteDC(dc);
    DeleteObject(bitmap);
    CoUninitialize();
  }
  HRESULT DrawFrame() {
    const RECTL bounds{0, 0, 80, 60};
    IViewObject* view = nullptr;
    // Fetched on each call. Draw covers the whole 80x60 bitmap, with lindex -1.
    object->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view));
    const HRESULT hr = view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0);
    view->Release();
    return hr;
  }
  // One packed 32-bit word per pixel, without bounds checks: x must be below 80 and y below 60.
  uint32_t At(int x, int y) const { return pixels[y * 80 + x]; }

  TestSite site;
  IOleObject* object = nullptr;
  IShockwaveFlash* flash = nullptr;
  IConnectionPoint* point = nullptr;
  DWORD cookie = 0;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  uint32_t* pixels = nullptr;
};

TEST_F(FlashControlTest, DrawsTheFirstFrameIntoTheDcAndAdvancesOnItsTimer) {
  // put_Movie loads at once, so frame 0 is ready when it returns.
  ASSERT_EQ(flash->put_Movie(Bstr(WriteMovie("three", swftest::ThreeFrameMovie(true)))), S_OK);
  EXPECT_EQ(site.otherEvents, 2);  // progress and ready state
  ASSERT_EQ(DrawFrame(), S_OK);
  EXPECT_EQ(At(14, 30), 0xFFFF0000u);
  EXPECT_EQ(At(1, 1), 0xFF808080u);  // opaque mode paints the background
  int32_t frame = -1;
  flash->CurrentFrame(&frame);
  EXPECT_EQ(frame, 0);
  const int before = site.invalidations;
  swftest::PumpMessagesFor(300);  // 12 frames a second: the last frame stops the movie
  // The frame timer's advances invalidated the site.
  EXPECT_GT(site.invalidations, before);
  flash->CurrentFrame(&frame);
  EXPECT_EQ(frame, 2);
  VARIANT_BOOL playing = VARIANT_TRUE;
  flash->IsPlaying(&playing);
  EXPECT_EQ(playing, VARIANT_FALSE);
  ASSERT_EQ(DrawFrame(), S_OK);
  EXPECT_EQ(At(62, 30), 0xFFFF0000u);
}

TEST_F(FlashControlTest, TransparentModeLeavesThePixelsAndHitTestsByAlpha) {
  // The window mode is set before the movie is loaded.
  ASSERT_EQ(flash->put_WMode(Bstr("Transparent")), S_OK);
  ASSERT_EQ(flash->put_Movie(Bstr(WriteMovie("three", swftest::ThreeFrameMovie(false)))), S_OK);
  const RECT white{0, 0, 80, 60};
  // A white fill that the draw should leave visible outside the shape.
  FillRect(dc, &white, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ASSERT_EQ(DrawFrame(), S_OK);
  EXPECT_EQ(At(1, 1), 0x00FFFFFFu);
  EXPECT_EQ(At(14, 30), 0xFFFF0000u);
  IViewObjectEx* view = nullptr;
  ASSERT_EQ(object->QueryInterface(IID_IViewObjectEx, reinterpret_cast<void**>(&view)), S_OK);
  const RECT bounds{100, 100, 180, 160};  // the window somewhere on the screen
  DWORD hit = 99;
  // Screen points map to the control by subtracting (100, 100). (114, 130) is (14, 30), the opaque
  // red pixel, so it is a hit. (101, 101) is (1, 1), a transparent pixel, so it is outside. (10,
  // 10) lies beyond the bounds altogether.
  EXPECT_EQ(view->QueryHitPoint(DVASPECT_CONTENT, &bounds, POINT{114, 130}, 1, &hit), S_OK);
  EXPECT_EQ(hit, HITRESULT_HIT);
  EXPECT_EQ(view->QueryHitPoint(DVASPECT_CONTENT, &bounds, POINT{101, 101}, 1, &hit), S_OK);
  EXPECT_EQ(hit, HITRESULT_OUTSIDE);
  EXPECT_EQ(view->QueryHitPoint(DVASPECT_CONTENT, &bounds, POINT{10, 10}, 1, &hit), S_OK);
  EXPECT_EQ(hit, HITRESULT_OUTSIDE);
  view->Release();
}

TEST_F(FlashControlTest, RaisesFsCommandsToTheAdvisedSink) {
  swfw::SwfWriter writer(10, 10, 50);
  writer.FsCommand("start", "1");
  writer.ShowFrame();
  writer.FsCommand("end", u8"两个字");  // movies of version 6 on hold UTF-8
  writer.Stop();
  writer.ShowFrame();
  ASSERT_EQ(flash->put_Movie(Bstr(WriteMovie("commands", writer.Finish(false)))), S_OK);
  // The first frame's command was raised during put_Movie itself.
  ASSERT_EQ(site.commands.size(), 1u);
  EXPECT_EQ(site.commands[0].first, u"start");
  EXPECT_EQ(site.commands[0].second, u"1");
  // Pumping lets the second frame run and raise its command; after it, Stop comes before the last
  // ShowFrame.
  swftest::PumpMessagesFor(150);
  ASSERT_EQ(site.commands.size(), 2u);
  EXPECT_EQ(site.commands[1].first, u"end");
  EXPECT_EQ(site.commands[1].second, u"两个字");
}

TEST_F(FlashControlTest, RefusesBadMoviesAndSettings) {
  EXPECT_EQ(flash->Play(), E_FAIL);  // no movie yet
  EXPECT_EQ(flash->put_Movie(Bstr("no_such_movie.swf")), E_FAIL);
  std::vector<uint8_t> lying = swftest::ThreeFrameMovie(false);
  // An SWF header holds 3 signature bytes and a version, then a 32-bit little-endian file length
  // from byte 4. Overwriting its low byte makes the declared length disagree with the file.
  lying[4] = 0xFF;
  EXPECT_EQ(flash->put_Movie(Bstr(WriteMovie("lying", lying))), E_FAIL);
  EXPECT_EQ(flash->LoadMovie(1, Bstr("x.swf")), E_INVALIDARG);
  EXPECT_EQ(flash->put_Quality2(Bstr("Ultra")), E_INVALIDARG);
  EXPECT_EQ(flash->put_WMode(Bstr("Direct")), E_INVALIDARG);
  EXPECT_EQ(DrawFrame(), S_OK);  // nothing to show: the pixels stay
  EXPECT_EQ(At(0, 0), 0u);
  int32_t version = 0;
  flash->FlashVersion(&version);
  // The major version is in the high 16 bits.
  EXPECT_EQ(version >> 16, 10);
}

TEST(FlashControlRegistry, UnregisteredControlIsClassNotRegistered) {
  CoInitialize(nullptr);
  // Removes the registration that RegisterFlashControl left from earlier tests, so creation must
  // fail.
  CoUnregisterInProcessServer(CLSID_ShockwaveFlash);
  IOleObject* object = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_ShockwaveFlash, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                             reinterpret_cast<void**>(&object)),
            REGDB_E_CLASSNOTREG);
  RegisterFlashControl();
  ASSERT_EQ(CoCreateInstance(CLSID_ShockwaveFlash, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                             reinterpret_cast<void**>(&object)),
            S_OK);
  // The only reference, so Release returns 0.
  EXPECT_EQ(object->Release(), 0u);
  CoUninitialize();
}

}  // namespace
