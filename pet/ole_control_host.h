#pragma once
// A container for one windowless OLE control shown in a window of its own ("MyOleControl"): windowed,
// or layered with per-pixel alpha. The window is also the pet's user interface: clicks pass through
// transparent pixels, a press drags the window, the close box quits, a click is reported to the hall
// window, and the program quits once the hall window is gone. The owner (the shell) news and deletes it.

#include <string>

#include "platform/com/com_runtime.h"
#include "platform/com/dispatch.h"
#include "platform/flash/shockwave_flash.h"
#include "platform/gdi/gdi.h"

// Posted to the hall window when the pet is clicked.
constexpr UINT WM_PET_CLICKED = WM_USER + 87;

class OleControlHost : public IOleClientSite,
                       public IOleInPlaceSiteWindowless,
                       public IOleInPlaceFrame,
                       public IStorage {
 public:
  // hallTitle: the hall window's exact title (empty: there is no hall window to find).
  explicit OleControlHost(std::string hallTitle);
  ~OleControlHost() override;
  OleControlHost(const OleControlHost&) = delete;
  OleControlHost& operator=(const OleControlHost&) = delete;

  // IUnknown: one reference count for every interface; it never deletes the object.
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // IOleClientSite.
  HRESULT SaveObject() override;
  HRESULT GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override;
  HRESULT GetContainer(IOleContainer** container) override;
  HRESULT ShowObject() override;
  HRESULT OnShowWindow(BOOL show) override;
  HRESULT RequestNewObjectLayout() override;

  // IOleWindow (of the site and of the frame).
  HRESULT GetWindow(HWND* window) override;
  HRESULT ContextSensitiveHelp(BOOL enterMode) override;

  // IOleInPlaceSite, IOleInPlaceSiteEx, IOleInPlaceSiteWindowless.
  HRESULT CanInPlaceActivate() override;
  HRESULT OnInPlaceActivate() override;
  HRESULT OnUIActivate() override;
  HRESULT GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position, LPRECT clip,
                           OLEINPLACEFRAMEINFO* frameInfo) override;
  HRESULT Scroll(SIZE extent) override;
  HRESULT OnUIDeactivate(BOOL undoable) override;
  HRESULT OnInPlaceDeactivate() override;
  HRESULT DiscardUndoState() override;
  HRESULT DeactivateAndUndo() override;
  HRESULT OnPosRectChange(LPCRECT position) override;
  HRESULT OnInPlaceActivateEx(BOOL* noRedraw, DWORD flags) override;
  HRESULT OnInPlaceDeactivateEx(BOOL noRedraw) override;
  HRESULT RequestUIActivate() override;
  HRESULT CanWindowlessActivate() override;
  HRESULT GetCapture() override;
  HRESULT SetCapture(BOOL capture) override;
  HRESULT GetFocus() override;
  HRESULT SetFocus(BOOL focus) override;
  HRESULT GetDC(LPCRECT rect, DWORD flags, HDC* dc) override;
  HRESULT ReleaseDC(HDC dc) override;
  HRESULT InvalidateRect(LPCRECT rect, BOOL erase) override;
  HRESULT InvalidateRgn(HRGN region, BOOL erase) override;
  HRESULT ScrollRect(INT dx, INT dy, LPCRECT scroll, LPCRECT clip) override;
  HRESULT AdjustRect(LPRECT rect) override;
  HRESULT OnDefWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // IOleInPlaceUIWindow, IOleInPlaceFrame.
  HRESULT GetBorder(LPRECT border) override;
  HRESULT RequestBorderSpace(LPCRECT widths) override;
  HRESULT SetBorderSpace(LPCRECT widths) override;
  HRESULT SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR name) override;
  HRESULT InsertMenus(HMENU shared, void* widths) override;
  HRESULT SetMenu(HMENU shared, HMENU_DESCRIPTOR descriptor, HWND activeObject) override;
  HRESULT RemoveMenus(HMENU shared) override;
  HRESULT SetStatusText(LPCOLESTR text) override;
  HRESULT EnableModeless(BOOL enable) override;
  HRESULT TranslateAccelerator(MSG* message, WORD id) override;

  // IStorage: only the class stamp is accepted.
  HRESULT CreateStream(LPCOLESTR name, DWORD mode, IUnknown** stream) override;
  HRESULT OpenStream(LPCOLESTR name, DWORD mode, IUnknown** stream) override;
  HRESULT CreateStorage(LPCOLESTR name, DWORD mode, IStorage** storage) override;
  HRESULT OpenStorage(LPCOLESTR name, DWORD mode, IStorage** storage) override;
  HRESULT Commit(DWORD flags) override;
  HRESULT Revert() override;
  HRESULT DestroyElement(LPCOLESTR name) override;
  HRESULT RenameElement(LPCOLESTR oldName, LPCOLESTR newName) override;
  HRESULT SetClass(REFCLSID clsid) override;
  HRESULT SetStateBits(DWORD bits, DWORD mask) override;

  // Creates the window over the owner's rectangle and the control in it, and starts the watchdog.
  virtual bool CreateControl(REFCLSID clsid, DWORD exStyle, DWORD style, HWND owner, HINSTANCE instance);
  // dc is null when the control invalidated itself.
  virtual void DrawControl(HDC dc, const RECT* rect, BOOL erase);
  virtual void OnControlClassMissing();
  virtual bool PrepareControl();
  virtual bool StartControl();

  // The event sink's dispatch entries.
  virtual HRESULT DispatchGetTypeInfoCount(UINT* count);
  virtual HRESULT DispatchGetTypeInfo(UINT index, LCID locale, ITypeInfo** info);
  virtual HRESULT DispatchGetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids);
  virtual HRESULT DispatchInvoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                                 EXCEPINFO* exception, UINT* argumentError);

  static LRESULT ControlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleControlMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND Window() const { return window_; }

 protected:
  // Disconnects the event sink and lets the control go (once). A derived host whose members the control
  // holds (its event sink, its services) calls it first in its destructor, while they still live.
  void ReleaseControl();

  IShockwaveFlash* flash_ = nullptr;
  IConnectionPointContainer* pointContainer_ = nullptr;
  IConnectionPoint* connectionPoint_ = nullptr;
  HWND owner_ = nullptr;
  bool layered_ = false;
  bool twoPass_ = false;
  DWORD cookie_ = 0;

 private:
  struct Pass {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    uint8_t* pixels = nullptr;
  };

  bool QueryControlInterfaces();
  void DrawLayered(const RECT& windowRect);
  bool MakePasses(const RECT& windowRect);
  void FreePasses();
  void ComputeTwoPassAlpha(int pixelCount);
  IViewObject* ViewObject() const;
  void SetObjectRects();
  LRESULT OnLeftButtonDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnLeftButtonUp();
  void OnWatchdog();
  LRESULT ForwardToControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  const std::string hallTitle_;
  CLSID clsid_{};
  IOleObject* oleObject_ = nullptr;
  IViewObject* viewObject_ = nullptr;
  IViewObjectEx* viewObjectEx_ = nullptr;
  IOleInPlaceObject* inPlaceObject_ = nullptr;
  IOleInPlaceObjectWindowless* windowless_ = nullptr;
  HWND window_ = nullptr;
  HINSTANCE instance_ = nullptr;
  bool child_ = false;
  Pass black_;
  Pass white_;
  RECT passRect_{};
  POINT pressPoint_{};
  int missedLooks_ = 0;
  LONG references_ = 0;
};
