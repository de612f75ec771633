#pragma once
// The control host specialised for the movie control: it sinks the control's events (and ignores
// them), hands the control a DirectDraw object on request, sets the control up and plays the pet movie
// "HalvonRes\Skin\AurunaSystem\pet.swf" below the program's folder.

#include <string>

#include "pet/ole_control_host.h"
#include "platform/com/direct_draw.h"

class FlashPetHost : public OleControlHost {
 public:
  explicit FlashPetHost(std::string hallTitle);
  ~FlashPetHost() override;

  HRESULT QueryInterface(REFIID iid, void** object) override;

  bool PrepareControl() override;
  bool StartControl() override;

  // The path of the pet movie: the program's folder (with its trailing backslash) and the movie's name.
  static std::string MoviePath();

 private:
  // The event sink: every entry forwards to the host's dispatch entries.
  class EventSink : public IDispatch {
   public:
    explicit EventSink(FlashPetHost* host) : host_(host) {}
    HRESULT QueryInterface(REFIID iid, void** object) override { return host_->QueryInterface(iid, object); }
    ULONG AddRef() override { return host_->AddRef(); }
    ULONG Release() override { return host_->Release(); }
    HRESULT GetTypeInfoCount(UINT* count) override { return host_->DispatchGetTypeInfoCount(count); }
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
      return host_->DispatchGetTypeInfo(index, locale, info);
    }
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
      return host_->DispatchGetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argumentError) override {
      return host_->DispatchInvoke(id, iid, locale, flags, params, result, exception, argumentError);
    }

   private:
    FlashPetHost* host_;
  };

  class ServiceProvider : public IServiceProvider {
   public:
    explicit ServiceProvider(FlashPetHost* host) : host_(host) {}
    HRESULT QueryInterface(REFIID iid, void** object) override { return host_->QueryInterface(iid, object); }
    ULONG AddRef() override { return host_->AddRef(); }
    ULONG Release() override { return host_->Release(); }
    HRESULT QueryService(REFGUID service, REFIID iid, void** object) override {
      return host_->QueryService(service, iid, object);
    }

   private:
    FlashPetHost* host_;
  };

  HRESULT QueryService(REFGUID service, REFIID iid, void** object);

  EventSink sink_{this};
  ServiceProvider services_{this};
  IDirectDraw4* directDraw_ = nullptr;
};
