// The control's drawing, hit testing, frame timer, events and class object.

#include <algorithm>
#include <map>

#include "platform/flash/flash_control.h"
#include "platform/gdi/gdi.h"
#include "platform/win/text_convert.h"

// The identifiers under which the control's class, its interface and its event interface are
// registered and queried.
const CLSID CLSID_ShockwaveFlash = {0xD27CDB6E, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const IID IID_IShockwaveFlash = {0xD27CDB6C, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const IID DIID__IShockwaveFlashEvents = {0xD27CDB6D, 0xAE6D, 0x11CF,
                                         {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

namespace {

constexpr int kHitAlpha = 128;  // a point is on the movie where it is at least half opaque

// The frame timers of this thread and their controls (a timer without a window carries no data).
thread_local std::map<UINT_PTR, FlashControl*> t_frameTimers;

// Timer callback for thread timers. The id is looked up in this thread's map, and a tick for a
// timer already removed does nothing.
void OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
  auto it = t_frameTimers.find(id);
  if (it != t_frameTimers.end()) it->second->OnFrameTimer();
}

swf::ViewRect ToView(const RECTL& r) { return swf::ViewRect{r.left, r.top, r.right, r.bottom}; }

BSTR BstrFromMovieText(const std::string& text, int version) {
  // Movies from version 6 on hold UTF-8 text, older ones the system's code page.
  const std::u16string wide = version >= 6 ? winport::Utf16FromUtf8(text) : winport::Utf16FromAnsi(text);
  // The caller owns the returned BSTR. FireCommands frees it with VariantClear.
  return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

class FlashClassFactory final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
    *object = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  // The factory is a single object that lives as long as the program.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  // The new control starts with one reference and QueryInterface adds one for the caller. Release
  // then drops the creator's reference, so on failure the control is deleted and on success the
  // caller holds the only reference.
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    FlashControl* control = new FlashControl();
    const HRESULT hr = control->QueryInterface(iid, object);
    control->Release();
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

}  // namespace

// Draws straight into the pixels of the bitmap selected into drawDc. The DC must therefore sit
// over a 32-bit bitmap whose bits GetObjectA can return, such as a DIB section.
HRESULT FlashControl::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC drawDc, LPCRECTL bounds, LPCRECTL,
                           ContinueDrawProc, ULONG_PTR) {
  if (aspect != DVASPECT_CONTENT && aspect != DVASPECT_TRANSPARENT) return E_INVALIDARG;
  if (!drawDc || !bounds) return E_INVALIDARG;
  BITMAP bitmap{};
  HGDIOBJ selected = GetCurrentObject(drawDc, OBJ_BITMAP);
  if (!selected || !GetObjectA(selected, sizeof(bitmap), &bitmap) || !bitmap.bmBits || bitmap.bmBitsPixel != 32) {
    return E_INVALIDARG;  // only DCs over 32-bit pixels are drawn into
  }
  if (!view_.HasMovie()) return S_OK;  // nothing to show yet
  const swf::PixelArea area{static_cast<uint8_t*>(bitmap.bmBits), bitmap.bmWidth, bitmap.bmHeight,
                            bitmap.bmWidthBytes};
  // bounds pass unchanged as the target rectangle in the bitmap's pixel coordinates.
  view_.Draw(area, ToView(*bounds));
  return S_OK;
}

HRESULT FlashControl::QueryHitPoint(DWORD aspect, LPCRECT bounds, POINT location, LONG, DWORD* hitResult) {
  if (!hitResult) return E_POINTER;
  *hitResult = HITRESULT_OUTSIDE;
  // Only the content aspect is hit tested, and *hitResult already reads OUTSIDE for every early
  // return.
  if (aspect != DVASPECT_CONTENT || !bounds) return E_INVALIDARG;
  const swf::ViewRect area{bounds->left, bounds->top, bounds->right, bounds->bottom};
  // Right and bottom edges are exclusive, as in RECT.
  if (location.x < area.left || location.x >= area.right || location.y < area.top || location.y >= area.bottom) {
    return S_OK;
  }
  // Example: an alpha of 128 at the point is a hit, 127 is not.
  if (view_.AlphaAt(area, location.x, location.y) >= kHitAlpha) *hitResult = HITRESULT_HIT;
  return S_OK;
}

// The control is its own single connection point and is returned with a reference that the caller
// must release.
HRESULT FlashControl::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
  if (!point) return E_POINTER;
  *point = nullptr;
  if (iid != DIID__IShockwaveFlashEvents) return CONNECT_E_NOCONNECTION;
  *point = static_cast<IConnectionPoint*>(this);
  AddRef();
  return S_OK;
}

HRESULT FlashControl::GetConnectionInterface(IID* iid) {
  if (!iid) return E_POINTER;
  *iid = DIID__IShockwaveFlashEvents;
  return S_OK;
}

HRESULT FlashControl::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (!container) return E_POINTER;
  *container = static_cast<IConnectionPointContainer*>(this);
  AddRef();
  return S_OK;
}

// The sink must answer to the event interface. Its QueryInterface reference is kept in
// connections_ until Unadvise or destruction.
HRESULT FlashControl::Advise(IUnknown* sink, DWORD* cookie) {
  if (!sink || !cookie) return E_POINTER;
  *cookie = 0;
  IDispatch* dispatch = nullptr;
  if (FAILED(sink->QueryInterface(DIID__IShockwaveFlashEvents, reinterpret_cast<void**>(&dispatch)))) {
    return CONNECT_E_ADVISELIMIT;  // the sink does not take these events
  }
  *cookie = nextCookie_++;
  // Cookies count up from 1, apart from the 0 written on failure.
  connections_.push_back(Connection{*cookie, dispatch});
  return S_OK;
}

HRESULT FlashControl::Unadvise(DWORD cookie) {
  auto it = std::find_if(connections_.begin(), connections_.end(),
                         [cookie](const Connection& c) { return c.cookie == cookie; });
  if (it == connections_.end()) return CONNECT_E_NOCONNECTION;
  // The sink is released only after its entry is erased, so a release that re-enters Unadvise
  // finds the list already updated.
  IDispatch* sink = it->sink;
  connections_.erase(it);
  sink->Release();
  return S_OK;
}

void FlashControl::FireEvent(DISPID id, VARIANT* arguments, UINT count) {
  // A copy, with references: a sink may unadvise or release the control while it is called.
  std::vector<Connection> sinks = connections_;
  for (const Connection& c : sinks) c.sink->AddRef();
  // This reference keeps the control alive if a sink drops the last outside reference during
  // Invoke.
  AddRef();
  for (const Connection& c : sinks) {
    DISPPARAMS params{arguments, nullptr, count, 0};
    // The caller's VARIANTs are passed as they are, and the result, exception info and return
    // value are discarded.
    c.sink->Invoke(id, IID_IUnknown, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    c.sink->Release();
  }
  Release();
}

// Drains the player's queued FSCommands, so each is fired once. The text encoding follows the
// movie version; text from a version 5 movie, for example, is read in the system code page.
void FlashControl::FireCommands() {
  if (!view_.HasMovie()) return;
  const int version = view_.Player()->GetMovie().version;
  for (const swf::FsCommand& command : view_.Player()->TakeCommands()) {
    VARIANT arguments[2];  // in reverse order: the arguments, then the command
    VariantInit(&arguments[0]);
    VariantInit(&arguments[1]);
    arguments[0].vt = arguments[1].vt = VT_BSTR;
    arguments[0].bstrVal = BstrFromMovieText(command.args, version);
    arguments[1].bstrVal = BstrFromMovieText(command.command, version);
    FireEvent(DISPID_FLASH_FSCOMMAND, arguments, 2);
    // The BSTRs are freed only after every sink has been called.
    VariantClear(&arguments[0]);
    VariantClear(&arguments[1]);
  }
}

// A null rectangle invalidates the whole object, and FALSE asks for no background erase.
void FlashControl::Invalidate() {
  if (inPlaceSite_) inPlaceSite_->InvalidateRect(nullptr, FALSE);
}

// The interval is the frame period rounded to milliseconds. At 24 frames per second, 1000 / 24 +
// 0.5 = 42.17, which truncates to 42.
void FlashControl::StartTimer() {
  StopTimer();
  const UINT interval = static_cast<UINT>(1000.0 / view_.FrameRate() + 0.5);
  // A timer with no window calls OnTimer from this thread's message loop, and the map links its id
  // back to the control.
  timer_ = SetTimer(nullptr, 0, interval, OnTimer);
  if (timer_) t_frameTimers[timer_] = this;
}

void FlashControl::StopTimer() {
  if (!timer_) return;
  KillTimer(nullptr, timer_);
  t_frameTimers.erase(timer_);
  timer_ = 0;
}

// Steps the root timeline with loop_, fires the commands raised by the step, and repaints only
// when the step reports a change.
void FlashControl::OnFrameTimer() {
  if (!view_.HasMovie()) return;
  AddRef();  // an event handler may release the control
  const bool changed = view_.Player()->Step(loop_);
  FireCommands();
  if (changed) Invalidate();
  Release();
}

HRESULT FlashControlGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (clsid != CLSID_ShockwaveFlash) return CLASS_E_CLASSNOTAVAILABLE;
  // One factory for the whole program, created on the first request.
  static FlashClassFactory factory;
  return factory.QueryInterface(iid, object);
}

// Registers the class object, so in-process creation of CLSID_ShockwaveFlash reaches
// FlashControlGetClassObject.
void RegisterFlashControl() { CoRegisterInProcessServer(CLSID_ShockwaveFlash, FlashControlGetClassObject); }
