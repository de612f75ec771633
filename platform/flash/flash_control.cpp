/*
 * Implements the OLE and IShockwaveFlash side of the movie control: reference counting, client and
 * in-place sites, windowless in-place activation, and the script-facing properties, which it
 * forwards to view_. put_Movie loads a movie, restarts the frame timer and fires the progress,
 * ready-state and queued FSCommand events. Anything that changes what is shown calls Invalidate,
 * which only reaches a site between a successful DoVerb and InPlaceDeactivate. Close stops the
 * timer, deactivates and then drops both sites, in that order.
 */
#include "platform/flash/flash_control.h"

#include <strings.h>

#include <cstdio>

#include "platform/win/path_map.h"
#include "platform/win/text_convert.h"

namespace {

// A null BSTR reads as empty. SysStringLen gives the length in UTF-16 units, so embedded nulls are
// kept.
std::u16string FromBstr(BSTR text) { return std::u16string(text ? text : u"", SysStringLen(text)); }

// The property names are matched without regard to case on the UTF-8 form, so "transparent"
// matches "Transparent".
bool Is(BSTR text, const char* name) {
  return strcasecmp(winport::Utf8FromUtf16(FromBstr(text)).c_str(), name) == 0;
}

}  // namespace

FlashControl::FlashControl() = default;

// StopTimer also removes this control from the thread's timer map, which would otherwise keep a
// pointer to the deleted object. Every advised sink's reference is released after that.
FlashControl::~FlashControl() {
  StopTimer();
  ReleaseSites();
  for (const Connection& connection : connections_) connection.sink->Release();
}

// Each pointer handed out is a cast of this one object and shares references_. IConnectionPoint is
// reached through FindConnectionPoint, not here.
HRESULT FlashControl::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (iid == IID_IUnknown || iid == IID_IOleObject) {
    *object = static_cast<IOleObject*>(this);
  } else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceObject || iid == IID_IOleInPlaceObjectWindowless) {
    *object = static_cast<IOleInPlaceObjectWindowless*>(this);
  } else if (iid == IID_IViewObject || iid == IID_IViewObjectEx) {
    *object = static_cast<IViewObjectEx*>(this);
  } else if (iid == IID_IDispatch || iid == IID_IShockwaveFlash) {
    *object = static_cast<IShockwaveFlash*>(this);
  } else if (iid == IID_IConnectionPointContainer) {
    *object = static_cast<IConnectionPointContainer*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

// references_ starts at 1, so whoever constructs the control owns the first reference and must
// release it.
ULONG FlashControl::AddRef() { return ++references_; }

ULONG FlashControl::Release() {
  const ULONG left = --references_;
  // The object deletes itself on the last release, so nothing may touch members after this.
  if (left == 0) delete this;
  return left;
}

HRESULT FlashControl::SetClientSite(IOleClientSite* site) {
  // AddRef comes before Release so that setting the same site again never drops its count to zero
  // in between.
  if (site) site->AddRef();
  if (clientSite_) clientSite_->Release();
  clientSite_ = site;
  return S_OK;
}

HRESULT FlashControl::GetClientSite(IOleClientSite** site) {
  if (!site) return E_POINTER;
  *site = clientSite_;
  // The caller gets its own reference and must release it.
  if (clientSite_) clientSite_->AddRef();
  return S_OK;
}

void FlashControl::ReleaseSites() {
  // Releases the sites without calling OnInPlaceDeactivateEx. Close calls InPlaceDeactivate first
  // so that the site is told.
  if (inPlaceSite_) inPlaceSite_->Release();
  inPlaceSite_ = nullptr;
  if (clientSite_) clientSite_->Release();
  clientSite_ = nullptr;
}

HRESULT FlashControl::Close(DWORD) {
  // Stopping the timer ends frame ticks. Deactivation then notifies the in-place site while it is
  // still held, and only after that are both references dropped.
  StopTimer();
  InPlaceDeactivate();
  ReleaseSites();
  return S_OK;
}

// Every verb that shows the control activates it in place, windowless when the site allows it.
HRESULT FlashControl::DoVerb(LONG verb, MSG*, IOleClientSite* activeSite, LONG, HWND, LPCRECT position) {
  // Hide deactivates the control. The four showing verbs below all lead to the same windowless
  // activation, and any other verb is refused.
  if (verb == OLEIVERB_HIDE) return InPlaceDeactivate();
  if (verb != OLEIVERB_INPLACEACTIVATE && verb != OLEIVERB_SHOW && verb != OLEIVERB_PRIMARY &&
      verb != OLEIVERB_UIACTIVATE) {
    return E_NOTIMPL;
  }
  // If the control is already active, a second showing verb changes nothing, not even the
  // position.
  if (inPlaceSite_) return S_OK;
  IOleClientSite* site = activeSite ? activeSite : clientSite_;
  if (!site) return E_UNEXPECTED;
  IOleInPlaceSiteWindowless* inPlace = nullptr;
  // The reference from QueryInterface becomes inPlaceSite_ on success and is released on the
  // failure path below.
  if (FAILED(site->QueryInterface(IID_IOleInPlaceSiteWindowless, reinterpret_cast<void**>(&inPlace)))) {
    return E_NOINTERFACE;  // this control draws windowless only
  }
  if (inPlace->CanInPlaceActivate() != S_OK || inPlace->CanWindowlessActivate() != S_OK) {
    inPlace->Release();
    return E_FAIL;
  }
  BOOL noRedraw = FALSE;
  inPlace->OnInPlaceActivateEx(&noRedraw, 0);
  IOleInPlaceFrame* frame = nullptr;
  IOleInPlaceUIWindow* document = nullptr;
  RECT clip{};
  OLEINPLACEFRAMEINFO info{sizeof(OLEINPLACEFRAMEINFO), FALSE, nullptr, nullptr, 0};
  // The site's window context fills position_. The frame and document windows are not used, so
  // their references are dropped at once.
  if (SUCCEEDED(inPlace->GetWindowContext(&frame, &document, &position_, &clip, &info))) {
    if (frame) frame->Release();
    if (document) document->Release();
  }
  // A rectangle passed to DoVerb takes precedence over the one from the window context.
  if (position) position_ = *position;
  inPlaceSite_ = inPlace;
  // Asks the newly held site to repaint so the movie appears.
  Invalidate();
  return S_OK;
}

HRESULT FlashControl::GetUserClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = CLSID_ShockwaveFlash;
  return S_OK;
}

HRESULT FlashControl::GetWindow(HWND* window) {
  if (window) *window = nullptr;
  return E_FAIL;  // windowless
}

HRESULT FlashControl::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

// inPlaceSite_ is cleared before the site is told. A reentrant InPlaceDeactivate or Invalidate
// from OnInPlaceDeactivateEx then finds the control inactive.
HRESULT FlashControl::InPlaceDeactivate() {
  if (!inPlaceSite_) return S_OK;
  IOleInPlaceSiteWindowless* site = inPlaceSite_;
  inPlaceSite_ = nullptr;
  site->OnInPlaceDeactivateEx(TRUE);
  site->Release();
  return S_OK;
}

HRESULT FlashControl::UIDeactivate() { return S_OK; }

// Only the position is kept and the clip rectangle is ignored. Draw paints into the bounds it is
// given.
HRESULT FlashControl::SetObjectRects(LPCRECT position, LPCRECT) {
  if (!position) return E_INVALIDARG;
  position_ = *position;
  Invalidate();
  return S_OK;
}

HRESULT FlashControl::ReactivateAndUndo() { return E_NOTIMPL; }

// Input reaches no movie of the subset (it has no buttons); the frame timer is the control's own.
HRESULT FlashControl::OnWindowMessage(UINT, WPARAM, LPARAM, LRESULT* result) {
  // S_FALSE tells the site that the message was not handled.
  if (result) *result = 0;
  return S_FALSE;
}

HRESULT FlashControl::GetTypeInfoCount(UINT* count) {
  if (count) *count = 0;
  return E_NOTIMPL;
}

HRESULT FlashControl::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }

HRESULT FlashControl::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

HRESULT FlashControl::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  return DISP_E_MEMBERNOTFOUND;
}

// The path is converted to the ANSI code page and mapped by ResolveWindowsPath before loading. An
// empty result fails with no error text and is reported as "no name".
HRESULT FlashControl::put_Movie(BSTR path) {
  const std::string ansi = winport::AnsiFromUtf16(FromBstr(path));
  std::string error;
  if (ansi.empty() || !view_.LoadFile(ResolveWindowsPath(ansi), &error)) {
    std::fprintf(stderr, "flash: movie \"%s\" not loaded: %s\n", winport::Utf8FromAnsi(ansi).c_str(),
                 error.empty() ? "no name" : error.c_str());
    return E_FAIL;
  }
  // StartTimer stops any earlier timer, then starts one at the new movie's frame rate.
  StartTimer();
  VARIANT argument;
  VariantInit(&argument);
  argument.vt = VT_I4;
  // Progress is reported as 100 at once, because LoadFile has already returned.
  argument.lVal = 100;
  FireEvent(DISPID_FLASH_PROGRESS, &argument, 1);
  argument.lVal = 4;  // complete
  FireEvent(DISPID_FLASH_READYSTATECHANGE, &argument, 1);
  // Delivers the commands raised by actions during loading, after the load events.
  FireCommands();
  Invalidate();
  return S_OK;
}

// Only layer 0 is loaded, through put_Movie. Any other layer gives E_INVALIDARG.
HRESULT FlashControl::LoadMovie(int32_t layer, BSTR path) { return layer == 0 ? put_Movie(path) : E_INVALIDARG; }

// Only sets the flag; the next frame timer tick advances the frame.
HRESULT FlashControl::Play() {
  if (!view_.HasMovie()) return E_FAIL;
  view_.Player()->Root().SetPlaying(true);
  return S_OK;
}

HRESULT FlashControl::GotoFrame(int32_t frame) {
  if (!view_.HasMovie()) return E_FAIL;
  // Goto clamps the frame and runs its actions, and the FSCommands they raise are fired here
  // rather than on the next tick.
  view_.Player()->Root().Goto(frame);
  FireCommands();
  Invalidate();
  return S_OK;
}

HRESULT FlashControl::IsPlaying(VARIANT_BOOL* playing) {
  if (!playing) return E_POINTER;
  *playing = view_.HasMovie() && view_.Player()->Root().Playing() ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// Returns -1 when no movie is loaded, otherwise the 0-based frame of the root timeline.
HRESULT FlashControl::CurrentFrame(int32_t* frame) {
  if (!frame) return E_POINTER;
  *frame = view_.HasMovie() ? view_.Player()->Root().Frame() : -1;
  return S_OK;
}

HRESULT FlashControl::put_WMode(BSTR mode) {
  // "Window" and "Opaque" both draw opaquely, because the control has no window of its own.
  if (Is(mode, "Transparent")) {
    view_.transparent = true;
  } else if (Is(mode, "Window") || Is(mode, "Opaque")) {
    view_.transparent = false;
  } else {
    return E_INVALIDARG;
  }
  Invalidate();
  return S_OK;
}

HRESULT FlashControl::put_Quality2(BSTR quality) {
  // The Auto variants map to the matching fixed level.
  if (Is(quality, "Low") || Is(quality, "AutoLow")) {
    view_.quality = swf::Quality::kLow;
  } else if (Is(quality, "Medium")) {
    view_.quality = swf::Quality::kMedium;
  } else if (Is(quality, "High") || Is(quality, "AutoHigh") || Is(quality, "Best")) {
    view_.quality = swf::Quality::kHigh;
  } else {
    return E_INVALIDARG;
  }
  Invalidate();
  return S_OK;
}

HRESULT FlashControl::put_Scale(BSTR scale) {
  if (Is(scale, "showAll")) {
    view_.scale = swf::ScaleMode::kShowAll;
  } else if (Is(scale, "noBorder")) {
    view_.scale = swf::ScaleMode::kNoBorder;
  } else if (Is(scale, "exactFit")) {
    view_.scale = swf::ScaleMode::kExactFit;
  } else if (Is(scale, "noScale")) {
    view_.scale = swf::ScaleMode::kNoScale;
  } else {
    return E_INVALIDARG;
  }
  Invalidate();
  return S_OK;
}

HRESULT FlashControl::put_BackgroundColor(int32_t color) {
  // A negative colour clears the override to -1. Otherwise only the low 24 bits are kept, so
  // 0x7F00FF00 becomes 0x00FF00.
  view_.backgroundOverride = color < 0 ? -1 : (color & 0xFFFFFF);
  Invalidate();
  return S_OK;
}

HRESULT FlashControl::put_EmbedMovie(VARIANT_BOOL) { return S_OK; }  // movies are always read from their file

HRESULT FlashControl::FlashVersion(int32_t* version) {
  if (!version) return E_POINTER;
  *version = kFlashControlVersion;
  return S_OK;
}
