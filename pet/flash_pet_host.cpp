/*
 * Specialises the control host for the movie control. QueryInterface adds the event sink and the
 * service provider to the base interfaces, and QueryService lends one shared DirectDraw object.
 * PrepareControl reads the control's version, connects the sink and sets its display properties.
 * StartControl then loads and plays the pet movie beside the program. The destructor releases the
 * control first, while the sink, the services and the DirectDraw object still exist.
 */
#include "pet/flash_pet_host.h"

#include <utility>

#include "platform/win/text_convert.h"
#include "platform/win/win_file.h"

namespace {

const char kMovieName[] = "HalvonRes\\Skin\\AurunaSystem\\pet.swf";
constexpr DWORD kModulePathSize = 512;
constexpr int32_t kTwoPassMajorVersion = 8;

// A BSTR for the span of one call.
class ScopedBstr {
 public:
  // The length is passed explicitly, so the BSTR holds exactly the string's UTF-16 units.
  explicit ScopedBstr(const std::u16string& text)
      : text_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  ~ScopedBstr() { SysFreeString(text_); }
  ScopedBstr(const ScopedBstr&) = delete;
  ScopedBstr& operator=(const ScopedBstr&) = delete;
  operator BSTR() const { return text_; }

 private:
  BSTR text_;
};

}  // namespace

FlashPetHost::FlashPetHost(std::string hallTitle) : OleControlHost(std::move(hallTitle)) {}

FlashPetHost::~FlashPetHost() {
  ReleaseControl();
  if (directDraw_) directDraw_->Release();
}

HRESULT FlashPetHost::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == DIID__IShockwaveFlashEvents) {
    *object = static_cast<IDispatch*>(&sink_);
  } else if (iid == IID_IServiceProvider) {
    *object = static_cast<IServiceProvider*>(&services_);
  } else {
    return OleControlHost::QueryInterface(iid, object);
  }
  // The reference count is the base host's, so handing out the sink or the services counts as one
  // more reference to the host.
  AddRef();
  return S_OK;
}

// The DirectDraw service is made on its first request; a failed attempt is tried again next time.
HRESULT FlashPetHost::QueryService(REFGUID service, REFIID, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (service != IID_IDirectDraw3) return E_NOINTERFACE;
  // The created object keeps its creation reference in directDraw_ for the destructor to drop, and
  // each caller receives an extra AddRef.
  if (!directDraw_ && FAILED(CoCreateInstance(CLSID_DirectDraw, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectDraw4,
                                              reinterpret_cast<void**>(&directDraw_)))) {
    directDraw_ = nullptr;
    return E_NOINTERFACE;
  }
  directDraw_->AddRef();
  *object = directDraw_;
  return S_OK;
}

// A property the control refuses fails the set-up (and with it the pet's start).
bool FlashPetHost::PrepareControl() {
  int32_t version = 0;
  if (FAILED(flash_->FlashVersion(&version))) return false;
  // Bits 16-23 hold the major version. For example, 0x00080000 gives 8, which sets twoPass_.
  twoPass_ = ((version >> 16) & 0xFF) == kTwoPassMajorVersion;
  if (FAILED(flash_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&pointContainer_)))) {
    pointContainer_ = nullptr;
    return false;
  }
  if (FAILED(pointContainer_->FindConnectionPoint(DIID__IShockwaveFlashEvents, &connectionPoint_))) {
    connectionPoint_ = nullptr;
    return false;
  }
  if (FAILED(connectionPoint_->Advise(static_cast<IDispatch*>(&sink_), &cookie_))) return false;
  // The transparent window mode is requested only when the host window is layered.
  if (layered_ && FAILED(flash_->put_WMode(ScopedBstr(u"transparent")))) return false;
  // EmbedMovie stays off during set-up, and StartControl turns it on just before loading.
  return SUCCEEDED(flash_->put_Scale(ScopedBstr(u"showAll"))) && SUCCEEDED(flash_->put_BackgroundColor(0)) &&
         SUCCEEDED(flash_->put_EmbedMovie(VARIANT_FALSE));
}

bool FlashPetHost::StartControl() {
  // The owner window is hidden before the movie is loaded.
  ShowWindow(owner_, SW_HIDE);
  if (FAILED(flash_->put_EmbedMovie(VARIANT_TRUE))) return false;
  if (FAILED(flash_->LoadMovie(0, ScopedBstr(winport::Utf16FromAnsi(MoviePath()))))) return false;
  return SUCCEEDED(flash_->Play());
}

std::string FlashPetHost::MoviePath() {
  char module[kModulePathSize] = {};
  GetModuleFileNameA(nullptr, module, kModulePathSize);
  std::string path = module;
  const size_t slash = path.rfind('\\');
  // Everything after the last backslash is dropped. With no backslash the whole module path goes,
  // leaving only the movie's relative name.
  path.erase(slash == std::string::npos ? 0 : slash + 1);
  return path + kMovieName;
}
