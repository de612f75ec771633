/*
 * Serves as the container side for the movie control: a site with no window that places the
 * control at the player's object rectangle, accepts windowless in-place activation and refuses UI
 * activation. It turns every invalidation into FlashPlayer::MarkDirty and declines device
 * contexts, capture, monikers and containers. Both base interfaces share one reference count.
 */
#include "kit/flash/flash_site.h"

#include "kit/flash/flash_player.h"

HRESULT FlashSite::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // The in-place, window and event identities all return the IOleInPlaceSiteWindowless base;
  // IOleClientSite needs its own base pointer because the class derives from both.
  if (iid == IID_IUnknown || iid == IID_IOleWindow || iid == IID_IOleInPlaceSite || iid == IID_IOleInPlaceSiteEx ||
      iid == IID_IOleInPlaceSiteWindowless || iid == DIID__IShockwaveFlashEvents) {
    *object = static_cast<IOleInPlaceSiteWindowless*>(this);
  } else if (iid == IID_IOleClientSite) {
    *object = static_cast<IOleClientSite*>(this);
  } else {
    return E_NOTIMPL;
  }
  // Each successful query adds one reference, which the caller releases.
  AddRef();
  return S_OK;
}

ULONG FlashSite::AddRef() { return ++references_; }

ULONG FlashSite::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

// Having no window makes the control work windowless.
HRESULT FlashSite::GetWindow(HWND*) { return E_FAIL; }
HRESULT FlashSite::ContextSensitiveHelp(BOOL) { return S_OK; }
HRESULT FlashSite::CanInPlaceActivate() { return S_OK; }
HRESULT FlashSite::OnInPlaceActivate() { return S_OK; }
HRESULT FlashSite::OnUIActivate() { return S_OK; }

HRESULT FlashSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                    LPRECT clip, OLEINPLACEFRAMEINFO* frameInfo) {
  if (frame) *frame = nullptr;  // no frame of our own
  if (document) *document = nullptr;
  // Position and clip are both the player's object rectangle, empty until LoadMovie sets it.
  if (position) *position = player_->ObjectRect();
  if (clip) *clip = player_->ObjectRect();
  if (frameInfo) {
    frameInfo->fMDIApp = FALSE;
    frameInfo->hwndFrame = nullptr;
    frameInfo->haccel = nullptr;
    frameInfo->cAccelEntries = 0;
  }
  return S_OK;
}

HRESULT FlashSite::Scroll(SIZE) { return S_OK; }
HRESULT FlashSite::OnUIDeactivate(BOOL) { return S_OK; }
HRESULT FlashSite::OnInPlaceDeactivate() { return S_OK; }
HRESULT FlashSite::DiscardUndoState() { return S_OK; }
HRESULT FlashSite::DeactivateAndUndo() { return S_OK; }
HRESULT FlashSite::OnPosRectChange(LPCRECT) { return S_OK; }
HRESULT FlashSite::OnInPlaceActivateEx(BOOL*, DWORD) { return S_OK; }
HRESULT FlashSite::OnInPlaceDeactivateEx(BOOL) { return S_OK; }
// S_FALSE refuses UI activation, so the control stays only in-place active.
HRESULT FlashSite::RequestUIActivate() { return S_FALSE; }
// Allowing windowless activation is what lets FlashPlayer obtain IOleInPlaceObjectWindowless after
// DoVerb.
HRESULT FlashSite::CanWindowlessActivate() { return S_OK; }
HRESULT FlashSite::GetCapture() { return S_FALSE; }
HRESULT FlashSite::SetCapture(BOOL) { return S_FALSE; }
HRESULT FlashSite::GetFocus() { return S_OK; }
HRESULT FlashSite::SetFocus(BOOL) { return S_OK; }
// No device context is lent out; frames are drawn by FlashPlayer::Redraw into its own memory DC.
HRESULT FlashSite::GetDC(LPCRECT, DWORD, HDC*) { return E_INVALIDARG; }
HRESULT FlashSite::ReleaseDC(HDC) { return E_INVALIDARG; }

// The area and erase flag are ignored: any invalidation makes the whole frame redraw at the next
// RedrawIfDirty.
HRESULT FlashSite::InvalidateRect(LPCRECT, BOOL) {
  player_->MarkDirty();
  return S_OK;
}

HRESULT FlashSite::InvalidateRgn(HRGN, BOOL) {
  player_->MarkDirty();
  return S_OK;
}

HRESULT FlashSite::ScrollRect(INT, INT, LPCRECT, LPCRECT) { return S_OK; }
HRESULT FlashSite::AdjustRect(LPRECT rect) { return rect ? S_OK : E_INVALIDARG; }
// S_FALSE reports the message as not handled.
HRESULT FlashSite::OnDefWindowMessage(UINT, WPARAM, LPARAM, LRESULT*) { return S_FALSE; }

HRESULT FlashSite::SaveObject() { return S_OK; }

HRESULT FlashSite::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
  if (moniker) *moniker = nullptr;
  return E_NOTIMPL;
}

HRESULT FlashSite::GetContainer(IOleContainer** container) {
  if (container) *container = nullptr;
  return E_NOINTERFACE;
}

HRESULT FlashSite::ShowObject() { return E_NOTIMPL; }
HRESULT FlashSite::OnShowWindow(BOOL) { return E_NOTIMPL; }
HRESULT FlashSite::RequestNewObjectLayout() { return E_NOTIMPL; }
