/*
 * Serves COM creation from a process-wide map of class ids to class-object functions, guarded by a
 * mutex, plus a per-thread initialisation count. CoGetClassObject needs the thread initialised and
 * an in-process context before it calls the registered function. CoCreateInstance takes the class
 * factory from it and creates the instance. OleCreate builds on that, asking for IOleObject,
 * stamping the storage and setting the client site, while OleDraw draws through the object's
 * IViewObject.
 */
#include "platform/com/com_runtime.h"

#include <map>
#include <mutex>

namespace {

class ClassRegistry {
 public:
  // Created on first use and shared by every thread, hence the lock in each method.
  static ClassRegistry& Get() {
    static ClassRegistry registry;
    return registry;
  }
  // A null proc removes the class id, which is how CoUnregisterInProcessServer works.
  void Set(REFCLSID clsid, ClassObjectProc proc) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (proc) {
      servers_[clsid] = proc;
    } else {
      servers_.erase(clsid);
    }
  }
  ClassObjectProc Find(REFCLSID clsid) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = servers_.find(clsid);
    return it == servers_.end() ? nullptr : it->second;
  }

 private:
  std::mutex mutex_;
  std::map<CLSID, ClassObjectProc> servers_;
};

// How often the calling thread initialised COM and has not yet uninitialised it.
thread_local int t_initCount = 0;

}  // namespace

void CoRegisterInProcessServer(REFCLSID clsid, ClassObjectProc classObject) {
  ClassRegistry::Get().Set(clsid, classObject);
}

void CoUnregisterInProcessServer(REFCLSID clsid) { ClassRegistry::Get().Set(clsid, nullptr); }

// Two calls on one thread return S_OK and then S_FALSE, leaving the count at 2, so two
// CoUninitialize calls are needed before CoGetClassObject refuses again.
HRESULT CoInitialize(void*) { return t_initCount++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize() {
  // Extra calls at zero are ignored, so the count never goes negative.
  if (t_initCount > 0) --t_initCount;
}

HRESULT OleInitialize(void* reserved) { return CoInitialize(reserved); }

void OleUninitialize() { CoUninitialize(); }

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (t_initCount == 0) return CO_E_NOTINITIALIZED;
  // A request for a local server alone finds nothing, since only in-process classes are
  // registered.
  if (!(context & (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER))) return REGDB_E_CLASSNOTREG;
  ClassObjectProc proc = ClassRegistry::Get().Find(clsid);
  if (!proc) return REGDB_E_CLASSNOTREG;
  return proc(clsid, iid, object);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(outer, iid, object);
  // The factory's reference is dropped once the instance exists; the instance's reference in
  // *object belongs to the caller.
  factory->Release();
  return hr;
}

HRESULT OleCreate(REFCLSID clsid, REFIID iid, DWORD, void*, IOleClientSite* site, IStorage* storage,
                  void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  IOleObject* oleObject = nullptr;
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                reinterpret_cast<void**>(&oleObject));
  if (FAILED(hr)) return hr;
  if (storage) storage->SetClass(clsid);
  if (site) oleObject->SetClientSite(site);
  hr = oleObject->QueryInterface(iid, object);
  oleObject->Release();
  return hr;
}

HRESULT OleSetContainedObject(IUnknown* object, BOOL) { return object ? S_OK : E_INVALIDARG; }

HRESULT OleDraw(IUnknown* object, DWORD aspect, HDC dc, LPCRECT bounds) {
  if (!object) return E_INVALIDARG;
  IViewObject* view = nullptr;
  HRESULT hr = object->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view));
  if (FAILED(hr)) return hr;
  RECTL area{};
  if (bounds) area = RECTL{bounds->left, bounds->top, bounds->right, bounds->bottom};
  hr = view->Draw(aspect, -1, nullptr, nullptr, nullptr, dc, bounds ? &area : nullptr, nullptr, nullptr, 0);
  view->Release();
  return hr;
}
