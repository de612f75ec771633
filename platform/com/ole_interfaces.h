/*
 * Declares, as C++ abstract classes, both sides of embedding a control in place. The site side is
 * what a container implements, from IOleClientSite up through the windowless in-place site. The
 * object side is what a control implements, from IOleObject and IOleInPlaceObjectWindowless to
 * IViewObjectEx. The container hands its client site to the object, positions it with
 * SetObjectRects, feeds it window messages, and has it draw and hit-test through the view
 * interfaces. The control in turn calls back through the site for windows, DCs and invalidation.
 * Constants for aspects, verbs, close options, rendering and hit results travel with these calls.
 */
#pragma once
// The OLE interfaces that a container and an in-place, windowless control speak to each other, with
// the methods the system's code implements or calls. Declared for this project from the methods'
// meaning; their order is the order in which the code lists them.

#include "platform/com/com_base.h"
#include "platform/win/win_window.h"

// Opaque region handle, used only as the argument of InvalidateRgn.
typedef struct HRGN__* HRGN;
typedef void* HMENU_DESCRIPTOR;

// Same four edges as RECT, with LONG fields; IViewObject::Draw takes its bounds in this form, and
// OleDraw copies a RECT into one.
struct RECTL {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
typedef const RECT* LPCRECT;
typedef const RECTL* LPCRECTL;

// cb holds the structure's size; the frame window and its accelerator table with that table's
// entry count describe the container's frame to the control.
struct OLEINPLACEFRAMEINFO {
  UINT cb;
  BOOL fMDIApp;
  HWND hwndFrame;
  HACCEL haccel;
  UINT cAccelEntries;
};

struct DVTARGETDEVICE;
class IMoniker;
class IOleContainer;
class IOleInPlaceActiveObject;
class IOleInPlaceFrame;
class IOleInPlaceUIWindow;

// Drawing aspects.
constexpr DWORD DVASPECT_CONTENT = 1;
// The layered drawing passes request this aspect; plain drawing and hit tests use
// DVASPECT_CONTENT.
constexpr DWORD DVASPECT_TRANSPARENT = 32;
// Verbs.
constexpr LONG OLEIVERB_PRIMARY = 0;
// Verbs other than the primary one are negative numbers passed to IOleObject::DoVerb.
constexpr LONG OLEIVERB_SHOW = -1;
constexpr LONG OLEIVERB_HIDE = -3;
constexpr LONG OLEIVERB_UIACTIVATE = -4;
constexpr LONG OLEIVERB_INPLACEACTIVATE = -5;
// IOleObject::Close.
constexpr DWORD OLECLOSE_SAVEIFDIRTY = 0;
constexpr DWORD OLECLOSE_NOSAVE = 1;
// OleCreate.
constexpr DWORD OLERENDER_NONE = 0;
constexpr DWORD OLERENDER_DRAW = 1;
// IViewObjectEx::QueryHitPoint.
constexpr DWORD HITRESULT_OUTSIDE = 0;
constexpr DWORD HITRESULT_TRANSPARENT = 1;
constexpr DWORD HITRESULT_CLOSE = 2;
// The host treats only HITRESULT_HIT as a hit; transparent, close and outside all answer
// HTTRANSPARENT.
constexpr DWORD HITRESULT_HIT = 3;

extern const IID IID_IOleWindow;
extern const IID IID_IOleClientSite;
extern const IID IID_IOleInPlaceSite;
extern const IID IID_IOleInPlaceSiteEx;
extern const IID IID_IOleInPlaceSiteWindowless;
extern const IID IID_IOleInPlaceUIWindow;
extern const IID IID_IOleInPlaceFrame;
extern const IID IID_IOleObject;
extern const IID IID_IOleInPlaceObject;
extern const IID IID_IOleInPlaceObjectWindowless;
extern const IID IID_IViewObject;
extern const IID IID_IViewObjectEx;
extern const IID IID_IStorage;
extern const IID IID_IServiceProvider;

class IOleWindow : public IUnknown {
 public:
  virtual HRESULT GetWindow(HWND* window) = 0;
  virtual HRESULT ContextSensitiveHelp(BOOL enterMode) = 0;
};

// The container's side of an embedding, handed to the object by OleCreate through
// IOleObject::SetClientSite.
class IOleClientSite : public IUnknown {
 public:
  virtual HRESULT SaveObject() = 0;
  virtual HRESULT GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) = 0;
  virtual HRESULT GetContainer(IOleContainer** container) = 0;
  virtual HRESULT ShowObject() = 0;
  virtual HRESULT OnShowWindow(BOOL show) = 0;
  virtual HRESULT RequestNewObjectLayout() = 0;
};

// The site an object consults around in-place activation; through IOleWindow::GetWindow the
// control can find the window it is shown in.
class IOleInPlaceSite : public IOleWindow {
 public:
  virtual HRESULT CanInPlaceActivate() = 0;
  virtual HRESULT OnInPlaceActivate() = 0;
  virtual HRESULT OnUIActivate() = 0;
  virtual HRESULT GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                   LPRECT clip, OLEINPLACEFRAMEINFO* frameInfo) = 0;
  virtual HRESULT Scroll(SIZE extent) = 0;
  virtual HRESULT OnUIDeactivate(BOOL undoable) = 0;
  virtual HRESULT OnInPlaceDeactivate() = 0;
  virtual HRESULT DiscardUndoState() = 0;
  virtual HRESULT DeactivateAndUndo() = 0;
  virtual HRESULT OnPosRectChange(LPCRECT position) = 0;
};

class IOleInPlaceSiteEx : public IOleInPlaceSite {
 public:
  virtual HRESULT OnInPlaceActivateEx(BOOL* noRedraw, DWORD flags) = 0;
  virtual HRESULT OnInPlaceDeactivateEx(BOOL noRedraw) = 0;
  virtual HRESULT RequestUIActivate() = 0;
};

// Each site level extends the one before it, so one site object can answer all three ids. The
// windowless level lets a control without its own window use the container's window for capture,
// focus, drawing and invalidation.
class IOleInPlaceSiteWindowless : public IOleInPlaceSiteEx {
 public:
  virtual HRESULT CanWindowlessActivate() = 0;
  virtual HRESULT GetCapture() = 0;
  virtual HRESULT SetCapture(BOOL capture) = 0;
  virtual HRESULT GetFocus() = 0;
  virtual HRESULT SetFocus(BOOL focus) = 0;
  // Lends the control a DC on the container's window for the given rectangle; each DC obtained
  // this way is returned through ReleaseDC.
  virtual HRESULT GetDC(LPCRECT rect, DWORD flags, HDC* dc) = 0;
  virtual HRESULT ReleaseDC(HDC dc) = 0;
  virtual HRESULT InvalidateRect(LPCRECT rect, BOOL erase) = 0;
  virtual HRESULT InvalidateRgn(HRGN region, BOOL erase) = 0;
  virtual HRESULT ScrollRect(INT dx, INT dy, LPCRECT scroll, LPCRECT clip) = 0;
  virtual HRESULT AdjustRect(LPRECT rect) = 0;
  // Gives the control the container's default handling for a message it did not handle itself.
  virtual HRESULT OnDefWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;
};

class IOleInPlaceUIWindow : public IOleWindow {
 public:
  virtual HRESULT GetBorder(LPRECT border) = 0;
  virtual HRESULT RequestBorderSpace(LPCRECT widths) = 0;
  virtual HRESULT SetBorderSpace(LPCRECT widths) = 0;
  virtual HRESULT SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR name) = 0;
};

// Adds shared menus, status text and accelerator handling to the UI window's border negotiation.
class IOleInPlaceFrame : public IOleInPlaceUIWindow {
 public:
  virtual HRESULT InsertMenus(HMENU shared, void* widths) = 0;
  virtual HRESULT SetMenu(HMENU shared, HMENU_DESCRIPTOR descriptor, HWND activeObject) = 0;
  virtual HRESULT RemoveMenus(HMENU shared) = 0;
  virtual HRESULT SetStatusText(LPCOLESTR text) = 0;
  virtual HRESULT EnableModeless(BOOL enable) = 0;
  virtual HRESULT TranslateAccelerator(MSG* message, WORD id) = 0;
};

// The storage an embedded object is created in. Only the class stamp is kept by this system.
class IStorage : public IUnknown {
 public:
  virtual HRESULT CreateStream(LPCOLESTR name, DWORD mode, IUnknown** stream) = 0;
  virtual HRESULT OpenStream(LPCOLESTR name, DWORD mode, IUnknown** stream) = 0;
  virtual HRESULT CreateStorage(LPCOLESTR name, DWORD mode, IStorage** storage) = 0;
  virtual HRESULT OpenStorage(LPCOLESTR name, DWORD mode, IStorage** storage) = 0;
  virtual HRESULT Commit(DWORD flags) = 0;
  virtual HRESULT Revert() = 0;
  virtual HRESULT DestroyElement(LPCOLESTR name) = 0;
  virtual HRESULT RenameElement(LPCOLESTR oldName, LPCOLESTR newName) = 0;
  // The only storage method OleCreate calls, stamping the storage with the new object's class id.
  virtual HRESULT SetClass(REFCLSID clsid) = 0;
  virtual HRESULT SetStateBits(DWORD bits, DWORD mask) = 0;
};

class IOleObject : public IUnknown {
 public:
  virtual HRESULT SetClientSite(IOleClientSite* site) = 0;
  virtual HRESULT GetClientSite(IOleClientSite** site) = 0;
  virtual HRESULT Close(DWORD saveOption) = 0;
  // activeSite, parent and position tell the object where to show itself when the verb activates
  // it in place.
  virtual HRESULT DoVerb(LONG verb, MSG* message, IOleClientSite* activeSite, LONG index, HWND parent,
                         LPCRECT position) = 0;
  virtual HRESULT GetUserClassID(CLSID* clsid) = 0;
};

class IOleInPlaceObject : public IOleWindow {
 public:
  virtual HRESULT InPlaceDeactivate() = 0;
  virtual HRESULT UIDeactivate() = 0;
  // The host passes its client rectangle as both position and clip on every WM_SIZE.
  virtual HRESULT SetObjectRects(LPCRECT position, LPCRECT clip) = 0;
  virtual HRESULT ReactivateAndUndo() = 0;
};

// Adds message handling, which the host calls from ForwardToControl for the message kinds that
// IsForwardedToControl accepts.
class IOleInPlaceObjectWindowless : public IOleInPlaceObject {
 public:
  // S_OK when the control handled the message; *result is then its answer.
  virtual HRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;
};

typedef BOOL (*ContinueDrawProc)(ULONG_PTR argument);

// OleDraw calls Draw with index -1 and with null aspect info, target device, target DC, window
// bounds and continue callback.
class IViewObject : public IUnknown {
 public:
  // Draws the aspect into drawDc within bounds (the DC's pixels; the rest of the arguments may be null).
  virtual HRESULT Draw(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* targetDevice, HDC targetDc,
                       HDC drawDc, LPCRECTL bounds, LPCRECTL windowBounds, ContinueDrawProc proceed,
                       ULONG_PTR proceedArgument) = 0;
};

// The host hit-tests through QueryHitPoint with DVASPECT_CONTENT, its window rectangle in screen
// coordinates and a closeHint of 1.
class IViewObjectEx : public IViewObject {
 public:
  // *hitResult: HITRESULT_HIT where the drawn content is opaque enough, else HITRESULT_OUTSIDE.
  virtual HRESULT QueryHitPoint(DWORD aspect, LPCRECT bounds, POINT location, LONG closeHint,
                                DWORD* hitResult) = 0;
};

// Looks up a service by its id and returns it as the interface iid.
class IServiceProvider : public IUnknown {
 public:
  virtual HRESULT QueryService(REFGUID service, REFIID iid, void** object) = 0;
};
