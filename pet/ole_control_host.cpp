/*
 * Hosts one OLE control in a window of its own class that covers the owner. CreateControl records
 * the styles, creates the window and creates the control with this object as both client site and
 * storage. It then gathers the control's interfaces, lets the subclass prepare and start it, sets
 * its rectangles and starts a 500 ms watchdog timer. Most site, frame and storage entries give
 * fixed answers, and InvalidateRect redraws at once through DrawControl. ReleaseControl
 * disconnects and drops every interface, and the destructor calls it before freeing the drawing
 * passes.
 */
#include "pet/ole_control_host.h"

#include <utility>

namespace {

const char kWindowClass[] = "MyOleControl";
const char kWindowTitle[] = "MyOleControlWindow";
constexpr UINT_PTR kWatchdogTimer = 1;
constexpr UINT kWatchdogMs = 500;

}  // namespace

OleControlHost::OleControlHost(std::string hallTitle) : hallTitle_(std::move(hallTitle)) {}

OleControlHost::~OleControlHost() {
  ReleaseControl();
  FreePasses();
}

void OleControlHost::ReleaseControl() {
  // oleObject_ guards the whole release, so a second call, or one after creation failed, does
  // nothing. Every pointer is cleared at the end so that guard stays accurate.
  if (!oleObject_) return;
  // The sink is unadvised before its connection point is released, and a zero cookie means Advise
  // never succeeded.
  if (connectionPoint_ && cookie_) connectionPoint_->Unadvise(cookie_);
  if (connectionPoint_) connectionPoint_->Release();
  if (pointContainer_) pointContainer_->Release();
  // Close runs before the remaining interfaces are released, and the IOleObject reference is
  // dropped last.
  oleObject_->Close(OLECLOSE_NOSAVE);
  if (viewObjectEx_) viewObjectEx_->Release();
  if (viewObject_) viewObject_->Release();
  if (windowless_) windowless_->Release();
  if (inPlaceObject_) inPlaceObject_->Release();
  if (flash_) flash_->Release();
  oleObject_->Release();
  cookie_ = 0;
  connectionPoint_ = nullptr;
  pointContainer_ = nullptr;
  viewObjectEx_ = nullptr;
  viewObject_ = nullptr;
  windowless_ = nullptr;
  inPlaceObject_ = nullptr;
  flash_ = nullptr;
  oleObject_ = nullptr;
}

HRESULT OleControlHost::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // IUnknown always maps to the client-site base, so identity requests get one pointer. The three
  // in-place site interfaces share the windowless base.
  if (iid == IID_IUnknown) {
    *object = static_cast<IOleClientSite*>(this);
  } else if (iid == IID_IOleInPlaceSite || iid == IID_IOleInPlaceSiteEx || iid == IID_IOleInPlaceSiteWindowless) {
    *object = static_cast<IOleInPlaceSiteWindowless*>(this);
  } else if (iid == IID_IOleInPlaceFrame) {
    *object = static_cast<IOleInPlaceFrame*>(this);
  } else if (iid == IID_IStorage) {
    *object = static_cast<IStorage*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

// The count only moves up and down. Reaching zero deletes nothing, because the owner deletes the
// host.
ULONG OleControlHost::AddRef() { return static_cast<ULONG>(++references_); }
ULONG OleControlHost::Release() { return static_cast<ULONG>(--references_); }

HRESULT OleControlHost::SaveObject() { return E_NOTIMPL; }
HRESULT OleControlHost::GetMoniker(DWORD, DWORD, IMoniker**) { return E_NOTIMPL; }
HRESULT OleControlHost::GetContainer(IOleContainer** container) {
  if (container) *container = nullptr;
  return E_NOINTERFACE;
}
HRESULT OleControlHost::ShowObject() { return S_OK; }
HRESULT OleControlHost::OnShowWindow(BOOL) { return E_NOTIMPL; }
HRESULT OleControlHost::RequestNewObjectLayout() { return E_NOTIMPL; }

// The site and the frame both answer with the host's own window.
HRESULT OleControlHost::GetWindow(HWND* window) {
  if (window) *window = window_;
  return S_OK;
}
HRESULT OleControlHost::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

HRESULT OleControlHost::CanInPlaceActivate() { return S_OK; }
HRESULT OleControlHost::OnInPlaceActivate() { return S_OK; }
HRESULT OleControlHost::OnUIActivate() { return S_OK; }

HRESULT OleControlHost::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                         LPRECT clip, OLEINPLACEFRAMEINFO* frameInfo) {
  // The frame is this object, with an AddRef for the pointer the caller receives. There is no
  // separate document window.
  if (frame) {
    *frame = static_cast<IOleInPlaceFrame*>(this);
    AddRef();
  }
  if (document) *document = nullptr;
  // Position and clip are both the whole client rectangle of the host window.
  RECT client{};
  GetClientRect(window_, &client);
  if (position) *position = client;
  if (clip) *clip = client;
  if (frameInfo) {
    frameInfo->fMDIApp = FALSE;
    frameInfo->hwndFrame = window_;
    frameInfo->haccel = nullptr;
    frameInfo->cAccelEntries = 0;
  }
  return S_OK;
}

HRESULT OleControlHost::Scroll(SIZE) { return E_NOTIMPL; }
HRESULT OleControlHost::OnUIDeactivate(BOOL) { return S_OK; }
HRESULT OleControlHost::OnInPlaceDeactivate() { return S_OK; }
HRESULT OleControlHost::DiscardUndoState() { return E_NOTIMPL; }
HRESULT OleControlHost::DeactivateAndUndo() { return E_NOTIMPL; }
HRESULT OleControlHost::OnPosRectChange(LPCRECT) { return S_OK; }
HRESULT OleControlHost::OnInPlaceActivateEx(BOOL* noRedraw, DWORD) {
  if (noRedraw) *noRedraw = FALSE;
  return S_OK;
}
HRESULT OleControlHost::OnInPlaceDeactivateEx(BOOL) { return S_FALSE; }
HRESULT OleControlHost::RequestUIActivate() { return S_FALSE; }
HRESULT OleControlHost::CanWindowlessActivate() { return S_OK; }
HRESULT OleControlHost::GetCapture() { return S_FALSE; }
HRESULT OleControlHost::SetCapture(BOOL) { return S_FALSE; }
HRESULT OleControlHost::GetFocus() { return S_OK; }
HRESULT OleControlHost::SetFocus(BOOL) { return S_OK; }
HRESULT OleControlHost::GetDC(LPCRECT, DWORD, HDC*) { return S_FALSE; }
HRESULT OleControlHost::ReleaseDC(HDC) { return S_FALSE; }
// An invalidation is drawn immediately through DrawControl with a null DC, and the erase flag is
// passed along.
HRESULT OleControlHost::InvalidateRect(LPCRECT rect, BOOL erase) {
  DrawControl(nullptr, rect, erase);
  return S_OK;
}
HRESULT OleControlHost::InvalidateRgn(HRGN, BOOL) { return S_OK; }
HRESULT OleControlHost::ScrollRect(INT, INT, LPCRECT, LPCRECT) { return E_NOTIMPL; }
HRESULT OleControlHost::AdjustRect(LPRECT) { return S_FALSE; }
HRESULT OleControlHost::OnDefWindowMessage(UINT, WPARAM, LPARAM, LRESULT*) { return S_FALSE; }

HRESULT OleControlHost::GetBorder(LPRECT) { return E_NOTIMPL; }
HRESULT OleControlHost::RequestBorderSpace(LPCRECT) { return E_NOTIMPL; }
HRESULT OleControlHost::SetBorderSpace(LPCRECT) { return E_NOTIMPL; }
HRESULT OleControlHost::SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) { return S_OK; }
HRESULT OleControlHost::InsertMenus(HMENU, void*) { return E_NOTIMPL; }
HRESULT OleControlHost::SetMenu(HMENU, HMENU_DESCRIPTOR, HWND) { return S_OK; }
HRESULT OleControlHost::RemoveMenus(HMENU) { return E_NOTIMPL; }
HRESULT OleControlHost::SetStatusText(LPCOLESTR) { return S_OK; }
HRESULT OleControlHost::EnableModeless(BOOL) { return S_OK; }
HRESULT OleControlHost::TranslateAccelerator(MSG*, WORD) { return E_NOTIMPL; }

HRESULT OleControlHost::CreateStream(LPCOLESTR, DWORD, IUnknown**) { return E_NOTIMPL; }
HRESULT OleControlHost::OpenStream(LPCOLESTR, DWORD, IUnknown**) { return E_NOTIMPL; }
HRESULT OleControlHost::CreateStorage(LPCOLESTR, DWORD, IStorage**) { return E_NOTIMPL; }
HRESULT OleControlHost::OpenStorage(LPCOLESTR, DWORD, IStorage**) { return E_NOTIMPL; }
HRESULT OleControlHost::Commit(DWORD) { return E_NOTIMPL; }
HRESULT OleControlHost::Revert() { return E_NOTIMPL; }
HRESULT OleControlHost::DestroyElement(LPCOLESTR) { return E_NOTIMPL; }
HRESULT OleControlHost::RenameElement(LPCOLESTR, LPCOLESTR) { return E_NOTIMPL; }
HRESULT OleControlHost::SetClass(REFCLSID) { return S_OK; }
HRESULT OleControlHost::SetStateBits(DWORD, DWORD) { return E_NOTIMPL; }

void OleControlHost::OnControlClassMissing() {}
bool OleControlHost::PrepareControl() { return true; }
bool OleControlHost::StartControl() { return true; }

HRESULT OleControlHost::DispatchGetTypeInfoCount(UINT*) { return E_NOTIMPL; }
HRESULT OleControlHost::DispatchGetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT OleControlHost::DispatchGetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }
// Control events are acknowledged with S_OK and otherwise ignored.
HRESULT OleControlHost::DispatchInvoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  return S_OK;
}

bool OleControlHost::CreateControl(REFCLSID clsid, DWORD exStyle, DWORD style, HWND owner, HINSTANCE instance) {
  clsid_ = clsid;
  owner_ = owner;
  instance_ = instance;
  // WS_EX_LAYERED selects per-pixel alpha drawing, and WS_CHILD places the window inside the
  // owner's client area.
  layered_ = (exStyle & WS_EX_LAYERED) != 0;
  child_ = (style & WS_CHILD) != 0;

  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &OleControlHost::ControlWindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kWindowClass;
  // The return value is ignored, so a class left registered by an earlier call does not stop
  // creation.
  RegisterClassExA(&windowClass);  // registered already is fine

  RECT rect{};
  // A child takes the owner's client rectangle, whose origin is 0,0. A top-level window takes the
  // owner's screen rectangle: an owner at 100,50 sized 300x200 gives a window at 100,50, 300 wide
  // and 200 high.
  if (child_) {
    GetClientRect(owner, &rect);
  } else {
    GetWindowRect(owner, &rect);
  }
  // this is passed as the creation parameter, handing the host to the window procedure.
  window_ = CreateWindowExA(exStyle, kWindowClass, kWindowTitle, style, rect.left, rect.top, rect.right - rect.left,
                            rect.bottom - rect.top, owner, nullptr, instance, this);
  if (!window_) return false;
  // The window is made topmost without moving or resizing it.
  SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

  // The host is both client site and storage, and of the storage calls only SetClass succeeds.
  const HRESULT created = OleCreate(clsid, IID_IOleObject, OLERENDER_DRAW, nullptr, static_cast<IOleClientSite*>(this),
                                    static_cast<IStorage*>(this), reinterpret_cast<void**>(&oleObject_));
  if (FAILED(created)) {
    oleObject_ = nullptr;
    // Only an unregistered class triggers OnControlClassMissing; any other failure just returns
    // false.
    if (created == REGDB_E_CLASSNOTREG) OnControlClassMissing();
    return false;
  }
  OleSetContainedObject(oleObject_, TRUE);
  // The order matters: interfaces are gathered before PrepareControl uses flash_, and DoVerb shows
  // the control before StartControl loads the movie. After a failure here the control stays held
  // until ReleaseControl.
  if (!QueryControlInterfaces() || !PrepareControl()) return false;
  if (FAILED(oleObject_->DoVerb(OLEIVERB_SHOW, nullptr, static_cast<IOleClientSite*>(this), 0, nullptr, nullptr)) ||
      !StartControl()) {
    return false;
  }
  SetObjectRects();
  // The watchdog starts only once every earlier step has succeeded.
  SetTimer(window_, kWatchdogTimer, kWatchdogMs, nullptr);
  return true;
}

bool OleControlHost::QueryControlInterfaces() {
  // The movie interface is required. For drawing, IViewObjectEx is tried first and plain
  // IViewObject only if it is missing.
  if (FAILED(oleObject_->QueryInterface(IID_IShockwaveFlash, reinterpret_cast<void**>(&flash_)))) return false;
  if (FAILED(oleObject_->QueryInterface(IID_IViewObjectEx, reinterpret_cast<void**>(&viewObjectEx_))) &&
      FAILED(oleObject_->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&viewObject_)))) {
    return false;
  }
  // A layered window needs the windowless interface. Without it the host drops layering and falls
  // back to IOleInPlaceObject.
  if (layered_ &&
      FAILED(oleObject_->QueryInterface(IID_IOleInPlaceObjectWindowless, reinterpret_cast<void**>(&windowless_)))) {
    windowless_ = nullptr;
    layered_ = false;
  }
  // When the windowless interface is present, IOleInPlaceObject is never requested and
  // inPlaceObject_ stays null.
  if (windowless_) return true;
  return SUCCEEDED(oleObject_->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlaceObject_)));
}
