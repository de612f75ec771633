/*
 * Attaches a dispatch sink to the movie control's event connection point and forwards FSCommand
 * events to FlashPlayer::OnFSCommand as ANSI strings. The player calls Connect once after creating
 * the control and Disconnect before its last Release. The reference count, starting at 1, decides
 * when the sink deletes itself.
 */
#include "kit/flash/flash_event_sink.h"

#include "kit/flash/flash_player.h"
#include "platform/win/text_convert.h"

namespace {

// A null BSTR becomes an empty string, since SysStringLen gives 0 for null, so the pointer and the
// length agree.
std::string AnsiFromBstr(BSTR text) {
  return winport::AnsiFromUtf16(std::u16string(text ? text : u"", SysStringLen(text)));
}

}  // namespace

void FlashEventSink::Connect(IUnknown* control) {
  if (!control) return;
  IConnectionPointContainer* container = nullptr;
  if (FAILED(control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)))) return;
  // point_ is kept even when Advise fails, so Disconnect still releases it; a cookie of 0 tells
  // Disconnect to skip Unadvise.
  if (SUCCEEDED(container->FindConnectionPoint(DIID__IShockwaveFlashEvents, &point_))) {
    if (FAILED(point_->Advise(static_cast<IDispatch*>(this), &cookie_))) cookie_ = 0;
  }
  container->Release();
}

void FlashEventSink::Disconnect() {
  if (!point_) return;
  if (cookie_) point_->Unadvise(cookie_);
  point_->Release();
  point_ = nullptr;
  cookie_ = 0;
}

HRESULT FlashEventSink::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // All three identities return the same IDispatch pointer, so the control can query by its event
  // interface ID and still reach Invoke.
  if (iid != IID_IUnknown && iid != IID_IDispatch && iid != DIID__IShockwaveFlashEvents) return E_NOTIMPL;
  *object = static_cast<IDispatch*>(this);
  AddRef();
  return S_OK;
}

ULONG FlashEventSink::AddRef() { return ++references_; }

ULONG FlashEventSink::Release() {
  // The count is read from the decremented value before any delete, so nothing touches members
  // after the object is gone.
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT FlashEventSink::GetTypeInfoCount(UINT*) { return E_NOTIMPL; }
HRESULT FlashEventSink::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT FlashEventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

HRESULT FlashEventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
  switch (id) {
    case DISPID_FLASH_READYSTATECHANGE:
    case DISPID_FLASH_PROGRESS: return S_OK;
    case DISPID_FLASH_FSCOMMAND:
      // Arguments come last first: rgvarg[1] is the command, rgvarg[0] its arguments.
      if (params && params->rgvarg && params->cArgs == 2 && params->rgvarg[0].vt == VT_BSTR &&
          params->rgvarg[1].vt == VT_BSTR) {
        player_->OnFSCommand(AnsiFromBstr(params->rgvarg[1].bstrVal), AnsiFromBstr(params->rgvarg[0].bstrVal));
      }
      return S_OK;
    // Any other event ID is reported as an unknown member.
    default: return DISP_E_MEMBERNOTFOUND;
  }
}
