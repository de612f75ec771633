#pragma once
// The named-resource cache. A resource script declares resources; the manager keeps one descriptor per
// declared resource and creates each engine object the first time it is asked for it. Objects handed
// out stay the manager's and stay valid until the next ChangeScript or the manager's destruction.

#include <array>
#include <atomic>
#include <forward_list>
#include <memory>
#include <string>

#include "kit/resources/resource_descs.h"
#include "platform/engine/reefcore.h"

class EngineSprite;
class EngineAnimation;

class ResourceManager {
 public:
  // With a script name, parses that script.
  explicit ResourceManager(const char* script = nullptr);
  ~ResourceManager();
  ResourceManager(const ResourceManager&) = delete;
  ResourceManager& operator=(const ResourceManager&) = delete;

  // Drops every resource; then, given a name, parses that script. False when that script cannot be read.
  bool ChangeScript(const char* script);

  // Null when no such sprite or animation is declared.
  EngineSprite* GetSprite(const char* name);
  EngineAnimation* GetAnimation(const char* name);
  // A declared resource, or else the file of that name, loaded once and kept as if declared;
  // 0 when neither exists.
  HTEXTURE GetTexture(const char* name, int resgroup = 0);
  HEFFECT GetEffect(const char* name, int resgroup = 0);
  HSTREAM GetStream(const char* name, int resgroup = 0);

  // The last resource asked for that could not be had, with its file and why ("stream 'bgm1', file
  // '...': ..."); empty when none failed since the last ChangeScript or ForgetLastFailure.
  const std::string& LastFailure() const { return lastFailure_; }
  // A failure that its caller tolerated is not the reason for a later one.
  void ForgetLastFailure() { lastFailure_.clear(); }

  // The descriptor of that kind and name (exact, case included), or null.
  ResourceDesc* FindResource(ResourceKind kind, const std::string& name) const;
  void AddResource(ResourceKind kind, std::unique_ptr<ResourceDesc> desc);

 private:
  using DescList = std::forward_list<std::unique_ptr<ResourceDesc>>;

  void DropAll();
  // Notes a resource that could not be had: an undeclared one (file null), or one whose file did not load.
  void NoteFailure(ResourceKind kind, const std::string& name, const char* file);
  bool LoadScript(const char* script);
  template <class Desc, class Loader>
  uintptr_t GetOrLoad(ResourceKind kind, const char* name, int resgroup, Loader load);

  static HGE* Engine() { return engine_.load(std::memory_order_relaxed); }

  static std::atomic<HGE*> engine_;

  std::array<DescList, kResourceKinds> lists_;
  std::string lastFailure_;
};
