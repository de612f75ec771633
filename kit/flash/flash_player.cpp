/*
 * Hosts the movie control without a window. The constructor creates the control, hands it a site,
 * activates it in place and connects the event sink. LoadMovie then sizes a memory DIB, and the
 * site's invalidations set the dirty flag, so RedrawIfDirty draws only when the movie has changed.
 * CheckEnd moves state_ from playing to ended. The destructor frees the bitmap, releases
 * interfaces and the sink, closes the control, and frees the control's library last.
 */
#include "kit/flash/flash_player.h"

#include "kit/flash/flash_event_sink.h"
#include "kit/flash/flash_site.h"
#include "platform/win/text_convert.h"

namespace {

const char kFlashLibrary[] = "flash.ocx";

// A BSTR for the span of one call.
class ScopedBstr {
 public:
  // The BSTR lives until the end of the full expression that made the temporary, which covers the
  // put_ call it is passed to.
  explicit ScopedBstr(const std::u16string& text)
      : text_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  ~ScopedBstr() { SysFreeString(text_); }
  ScopedBstr(const ScopedBstr&) = delete;
  ScopedBstr& operator=(const ScopedBstr&) = delete;
  operator BSTR() const { return text_; }

 private:
  BSTR text_;
};

}  // namespace

FlashPlayer::FlashPlayer() {
  CoInitialize(nullptr);
  // The site starts with one reference, owned by the player and dropped in the destructor.
  site_ = new FlashSite(this);
  CreateControl();
  if (!oleObject_) return;
  IOleClientSite* clientSite = nullptr;
  // The site adds a reference for this pointer; it is released once in-place activation is done.
  site_->QueryInterface(IID_IOleClientSite, reinterpret_cast<void**>(&clientSite));
  oleObject_->SetClientSite(clientSite);
  if (SUCCEEDED(oleObject_->QueryInterface(IID_IShockwaveFlash, reinterpret_cast<void**>(&flash_)))) {
    flash_->put_WMode(ScopedBstr(u"Transparent"));
  }
  // Activation calls back into the site, which answers GetWindowContext with objectRect_, still
  // empty until LoadMovie sets it.
  oleObject_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, clientSite, 0, nullptr, nullptr);
  clientSite->Release();
  // This stays null if the control offers no windowless interface; LoadMovie and the destructor
  // check it.
  oleObject_->QueryInterface(IID_IOleInPlaceObjectWindowless, reinterpret_cast<void**>(&windowless_));
  ConnectEvents();
}

// The control's own library first; the registered control when it is not there.
void FlashPlayer::CreateControl() {
  // The module handle is kept even when the registered control is used instead, and it is freed in
  // the destructor.
  flashModule_ = LoadLibraryA(kFlashLibrary);
  if (flashModule_) {
    auto getClassObject = reinterpret_cast<ClassObjectProc>(GetProcAddress(flashModule_, "DllGetClassObject"));
    IClassFactory* factory = nullptr;
    if (getClassObject &&
        SUCCEEDED(getClassObject(CLSID_ShockwaveFlash, IID_IClassFactory, reinterpret_cast<void**>(&factory)))) {
      factory->CreateInstance(nullptr, IID_IOleObject, reinterpret_cast<void**>(&oleObject_));
      factory->Release();
    }
    if (oleObject_) return;
  }
  CoCreateInstance(CLSID_ShockwaveFlash, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                   reinterpret_cast<void**>(&oleObject_));
}

void FlashPlayer::ConnectEvents() {
  // The sink starts with one reference held by the player; a successful Advise adds the connection
  // point's.
  sink_ = new FlashEventSink(this);
  sink_->Connect(oleObject_);
}

FlashPlayer::~FlashPlayer() {
  // Interface references are dropped before Close so that only oleObject_ remains, and the library
  // goes last because the control's code lives in it.
  FreeBitmap();
  if (windowless_) windowless_->Release();
  if (flash_) flash_->Release();
  if (sink_) {
    sink_->Disconnect();
    sink_->Release();
  }
  if (oleObject_) {
    oleObject_->Close(OLECLOSE_NOSAVE);
    oleObject_->Release();
  }
  site_->Release();
  if (flashModule_) FreeLibrary(flashModule_);
}

bool FlashPlayer::LoadMovie(const std::string& path, int width, int height, HWND window) {
  window_ = window;
  if (!flash_) return false;
  flash_->put_Movie(ScopedBstr(winport::Utf16FromAnsi(path)));
  // On a failed Play, the size, the bitmap and state_ keep their earlier values.
  if (FAILED(flash_->Play())) return false;
  width_ = width;
  height_ = height;
  // For example, 640 x 480 gives {0, 0, 640, 480}, which the site reports as both position and
  // clip.
  objectRect_ = RECT{0, 0, width, height};
  RecreateBitmap();
  if (windowless_) windowless_->SetObjectRects(&objectRect_, &objectRect_);
  state_ = 1;
  return true;
}

void FlashPlayer::FreeBitmap() {
  if (memoryDc_) DeleteDC(memoryDc_);  // first, so that the bitmap is no longer selected
  if (bitmap_) DeleteObject(bitmap_);
  memoryDc_ = nullptr;
  bitmap_ = nullptr;
  bits_ = nullptr;
}

void FlashPlayer::RecreateBitmap() {
  FreeBitmap();
  HDC windowDc = GetDC(window_);
  memoryDc_ = CreateCompatibleDC(windowDc);
  // The window DC is needed only to make a compatible memory DC and is returned right away.
  ReleaseDC(window_, windowDc);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width_;
  // A negative height makes the DIB top-down, so row 0 of bits_ is the top row, as GetBits
  // promises.
  info.bmiHeader.biHeight = -height_;
  info.bmiHeader.biPlanes = 1;
  // At 32 bits per pixel a row never needs padding: a width of 100 gives 400-byte rows, exactly
  // width uint32_t values.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(memoryDc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bits_ = static_cast<uint32_t*>(bits);
  if (bitmap_) SelectObject(memoryDc_, bitmap_);
  SetMapMode(memoryDc_, MM_TEXT);
  SetBkColor(memoryDc_, 0xFFFFFF);
  SetBkMode(memoryDc_, TRANSPARENT);
}

void FlashPlayer::SetQuality(int quality) {
  static const char16_t* const kNames[] = {u"Low", u"Medium", u"High"};
  // Values outside 0..2 are ignored; 2 selects "High".
  if (!flash_ || quality < 0 || quality > 2) return;
  flash_->put_Quality2(ScopedBstr(kNames[quality]));
}

void FlashPlayer::GotoAndPlay(int frame) {
  if (!flash_) return;
  flash_->GotoFrame(frame);
  flash_->Play();
}

void FlashPlayer::CheckEnd() {
  if (state_ != 1 || !flash_) return;
  // Starting from true means a failed IsPlaying call never counts as the end.
  VARIANT_BOOL playing = VARIANT_TRUE;
  if (SUCCEEDED(flash_->IsPlaying(&playing)) && playing == VARIANT_FALSE) {
    // Moving to state 2 stops further checks, so OnMovieEnd fires at most once after each
    // LoadMovie that sets state 1.
    state_ = 2;
    OnMovieEnd();
  }
}

bool FlashPlayer::RedrawIfDirty() {
  // dirty_ stays set when Redraw fails, so the next call tries again.
  if (!dirty_ || !Redraw()) return false;
  dirty_ = false;
  return true;
}

bool FlashPlayer::Redraw() {
  if (!oleObject_ || !memoryDc_ || !bits_) return false;
  IViewObject* view = nullptr;
  if (FAILED(oleObject_->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view)))) return false;
  const RECT area{0, 0, width_, height_};
  // The area is filled white before each draw, so pixels the movie leaves untouched read as white.
  FillRect(memoryDc_, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const RECTL bounds{0, 0, width_, height_};
  const HRESULT hr = view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, memoryDc_, &bounds, nullptr, nullptr, 0);
  view->Release();
  // Only S_OK counts as drawn; any other result leaves the frame dirty.
  return hr == S_OK;
}
