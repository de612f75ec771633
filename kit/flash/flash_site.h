#pragma once
// The container site that FlashPlayer's control talks to: the windowless in-place site and the client
// site in one object with one reference count. It has no window; an invalidation only marks the
// player dirty. Deletes itself when its count falls to 0.

#include "platform/com/ole_interfaces.h"

class FlashPlayer;

class FlashSite final : public IOleInPlaceSiteWindowless, public IOleClientSite {
 public:
  explicit FlashSite(FlashPlayer* player) : player_(player) {}

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // IOleWindow, IOleInPlaceSite, IOleInPlaceSiteEx, IOleInPlaceSiteWindowless.
  HRESULT GetWindow(HWND* window) override;
  HRESULT ContextSensitiveHelp(BOOL enterMode) override;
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

  // IOleClientSite.
  HRESULT SaveObject() override;
  HRESULT GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override;
  HRESULT GetContainer(IOleContainer** container) override;
  HRESULT ShowObject() override;
  HRESULT OnShowWindow(BOOL show) override;
  HRESULT RequestNewObjectLayout() override;

 private:
  ~FlashSite() override = default;

  ULONG references_ = 1;
  FlashPlayer* player_;
};
