#pragma once
// Receives the movie control's events for FlashPlayer: FSCommands go to FlashPlayer::OnFSCommand, the
// ready-state and progress events are ignored. Deletes itself when its count falls to 0.

#include "platform/com/dispatch.h"

class FlashPlayer;

class FlashEventSink final : public IDispatch {
 public:
  explicit FlashEventSink(FlashPlayer* player) : player_(player) {}

  // Advises the control's connection point for its events; nothing happens when it has none.
  void Connect(IUnknown* control);
  void Disconnect();

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argumentError) override;

 private:
  ~FlashEventSink() override = default;

  IConnectionPoint* point_ = nullptr;
  DWORD cookie_ = 0;
  ULONG references_ = 1;
  FlashPlayer* player_;
};
