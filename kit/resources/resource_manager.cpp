/*
 * Owns the descriptor lists, one forward list per ResourceKind. The script parser fills them
 * through AddResource, and FindResource searches them. Getters find a descriptor and call its Get;
 * texture, effect and stream getters fall back to loading an undeclared file and registering it.
 * Failures become a readable message in lastFailure_. ChangeScript and the destructor empty
 * everything through DropAll.
 */
#include "kit/resources/resource_manager.h"

#include <utility>

#include "kit/resources/resource_script.h"

std::atomic<HGE*> ResourceManager::engine_{nullptr};

ResourceManager::ResourceManager(const char* script) {
  engine_.store(hgeCreate(HGE_VERSION), std::memory_order_relaxed);
  LoadScript(script);
}

ResourceManager::~ResourceManager() {
  // Objects are freed before the manager's own engine reference is released.
  DropAll();
  Engine()->Release();
}

bool ResourceManager::ChangeScript(const char* script) {
  DropAll();
  lastFailure_.clear();
  if (LoadScript(script)) return true;
  NoteFailure(kResScript, script, script);
  return false;
}

void ResourceManager::DropAll() {
  for (DescList& list : lists_) {
    while (!list.empty()) {
      // Free must come before pop_front, because destroying a descriptor does not release its
      // object. Lists are newest first, so later declarations are freed first within each kind.
      list.front()->Free();
      list.pop_front();
    }
  }
}

// The Script descriptors only guard against including a script twice within one parse; dropping them
// afterwards lets the same script be parsed again later.
bool ResourceManager::LoadScript(const char* script) {
  // A null name parses nothing and counts as success, so ChangeScript(nullptr) only empties the
  // manager.
  if (!script) return true;
  const bool read = ParseResourceScript(*this, script, nullptr);
  lists_[kResScript].clear();
  return read;
}

ResourceDesc* ResourceManager::FindResource(ResourceKind kind, const std::string& name) const {
  for (const std::unique_ptr<ResourceDesc>& desc : lists_[kind]) {
    if (desc->name == name) return desc.get();
  }
  return nullptr;
}

void ResourceManager::AddResource(ResourceKind kind, std::unique_ptr<ResourceDesc> desc) {
  // FindResource returns the first match, but the parser refuses duplicate names per kind, so
  // newest-first order does not change lookups.
  lists_[kind].push_front(std::move(desc));
}

namespace {

const char* KindName(ResourceKind kind) {
  static const char* const kNames[kResourceKinds] = {
      "script", "resource", "texture", "sound", "music", "stream", "render target",
      "sprite", "animation", "font", "particle system", "distortion mesh", "string table"};
  return kind >= 0 && kind < kResourceKinds ? kNames[kind] : "resource";
}

}  // namespace

void ResourceManager::NoteFailure(ResourceKind kind, const std::string& name, const char* file) {
  lastFailure_ = std::string(KindName(kind)) + " '" + name + "'";
  if (!file) {
    lastFailure_ += ": not declared in the script";
    return;
  }
  const char* why = Engine()->System_GetErrorMessage();
  // Example: a texture 'bg.png' that fails with an empty engine message gives "texture 'bg.png',
  // file 'bg.png': cannot be loaded".
  lastFailure_ += ", file '" + std::string(file) + "': " + (why && *why ? why : "cannot be loaded");
}

EngineSprite* ResourceManager::GetSprite(const char* name) {
  if (!name) return nullptr;
  ResourceDesc* desc = FindResource(kResSprite, name);
  // Only an undeclared name is noted: a declared sprite's Get builds its object with new and so
  // does not return 0.
  if (!desc) NoteFailure(kResSprite, name, nullptr);
  return desc ? reinterpret_cast<EngineSprite*>(desc->Get(*this)) : nullptr;
}

EngineAnimation* ResourceManager::GetAnimation(const char* name) {
  if (!name) return nullptr;
  ResourceDesc* desc = FindResource(kResAnimation, name);
  if (!desc) NoteFailure(kResAnimation, name, nullptr);
  return desc ? reinterpret_cast<EngineAnimation*>(desc->Get(*this)) : nullptr;
}

// A declared resource's handle; else the file of that name, which, when it loads, is kept under its
// own name as if the script had declared it.
template <class Desc, class Loader>
uintptr_t ResourceManager::GetOrLoad(ResourceKind kind, const char* name, int resgroup, Loader load) {
  if (!name) return 0;
  if (ResourceDesc* desc = FindResource(kind, name)) {
    const uintptr_t handle = desc->Get(*this);
    // A failed load leaves the descriptor at 0, so the next call retries and notes the failure
    // again. The message names the descriptor's file, which can differ from the resource name.
    if (!handle) NoteFailure(kind, name, static_cast<Desc*>(desc)->filename.c_str());
    return handle;
  }
  // A failed load from an undeclared name is not cached, so every later call tries the file again.
  uintptr_t handle = load(name);
  if (!handle) {
    NoteFailure(kind, name, name);
    return 0;
  }
  auto desc = std::make_unique<Desc>();
  desc->name = name;
  desc->filename = name;
  desc->resgroup = resgroup;
  // The handle is set before registration, so the descriptor's Get returns it without loading
  // again and DropAll frees it like a declared one.
  desc->handle = handle;
  AddResource(kind, std::move(desc));
  return handle;
}

HTEXTURE ResourceManager::GetTexture(const char* name, int resgroup) {
  return GetOrLoad<TextureDesc>(kResTexture, name, resgroup,
                                [](const char* file) { return Engine()->Texture_Load(file, 0, false); });
}

HEFFECT ResourceManager::GetEffect(const char* name, int resgroup) {
  return GetOrLoad<SoundDesc>(kResSound, name, resgroup,
                              [](const char* file) { return Engine()->Effect_Load(file, 0); });
}

HSTREAM ResourceManager::GetStream(const char* name, int resgroup) {
  return GetOrLoad<StreamDesc>(kResStream, name, resgroup,
                               [](const char* file) { return Engine()->Stream_Load(file, 0); });
}
