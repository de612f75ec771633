#pragma once
// Resource descriptors: one per declared resource. A descriptor keeps the parameters that the script
// gave and creates its engine object on the first Get; Free releases the object again.

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

class HGE;
class ResourceManager;

enum ResourceKind {
  kResScript = 0,
  kResRaw,
  kResTexture,
  kResSound,
  kResMusic,
  kResStream,
  kResTarget,
  kResSprite,
  kResAnimation,
  kResFont,
  kResParticle,
  kResDistortion,
  kResStringTable,
  kResourceKinds
};

class ResourceDesc {
 public:
  ResourceDesc();
  virtual ~ResourceDesc();
  ResourceDesc& operator=(const ResourceDesc&) = delete;

  // The handle (engine handle or object pointer), creating the object when there is none yet.
  // A creation that fails leaves 0 and is tried again next time.
  virtual uintptr_t Get(ResourceManager& manager) = 0;
  // Releases the object, if any; the handle becomes 0.
  virtual void Free() = 0;

  std::string name;
  int resgroup = 0;
  uintptr_t handle = 0;

 protected:
  // A resource declared on a base starts as a copy of the base's parameters, without its object.
  ResourceDesc(const ResourceDesc& base);

  static HGE* Engine() { return engine_.load(std::memory_order_relaxed); }

 private:
  static std::atomic<HGE*> engine_;
};

class ScriptDesc final : public ResourceDesc {
 public:
  explicit ScriptDesc(std::string scriptName) { name = std::move(scriptName); }
  uintptr_t Get(ResourceManager&) override { return 0; }
  void Free() override {}
};

class RawDesc final : public ResourceDesc {
 public:
  uintptr_t Get(ResourceManager& manager) override;
  void Free() override;
  std::string filename;
};

class TextureDesc final : public ResourceDesc {
 public:
  uintptr_t Get(ResourceManager& manager) override;
  void Free() override;
  std::string filename;
  bool mipmap = false;
};

class SoundDesc final : public ResourceDesc {
 public:
  uintptr_t Get(ResourceManager& manager) override;
  void Free() override;
  std::string filename;
};

class MusicDesc final : public ResourceDesc {
 public:
  uintptr_t Get(ResourceManager& manager) override;
  void Free() override;
  std::string filename;
  int amplify = 50;
};

class StreamDesc final : public ResourceDesc {
 public:
  uintptr_t Get(ResourceManager& manager) override;
  void Free() override;
  std::string filename;
};

class TargetDesc final : public ResourceDesc {
 public:
  uintptr_t Get(ResourceManager& manager) override;
  void Free() override;
  int width = 256;
  int height = 256;
  bool zbuffer = false;
};

// The parameters that sprites and animations share.
struct SpriteParams {
  std::string texture;
  float x = 0, y = 0, w = 0, h = 0;
  float hotX = 0, hotY = 0;
  int blend = 2;
  uint32_t color = 0xFFFFFFFF;
  float z = 0.5f;
  bool flipX = false, flipY = false;
};

class SpriteDesc final : public ResourceDesc {
 public:
  uintptr_t Get(ResourceManager& manager) override;
  void Free() override;
  SpriteParams sprite;
};

class AnimationDesc final : public ResourceDesc {
 public:
  uintptr_t Get(ResourceManager& manager) override;
  void Free() override;
  SpriteParams sprite;
  int frames = 1;
  float fps = 12.0f;
  int mode = 4;  // forward and loop
};

class FontDesc final : public ResourceDesc {
 public:
  uintptr_t Get(ResourceManager& manager) override;
  void Free() override;
  std::string filename;
  bool mipmap = false;
  int blend = 2;
  uint32_t color = 0xFFFFFFFF;
  float z = 0.5f, scale = 1.0f, proportion = 1.0f, tracking = 0, spacing = 1.0f, rotation = 0;
};

class ParticleDesc final : public ResourceDesc {
 public:
  uintptr_t Get(ResourceManager& manager) override;
  void Free() override;
  std::string filename;
  std::string sprite;
};

class DistortionDesc final : public ResourceDesc {
 public:
  uintptr_t Get(ResourceManager& manager) override;
  void Free() override;
  std::string texture;
  float x = 0, y = 0, w = 0, h = 0;
  int columns = 2, rows = 2;
  int blend = 2;
  uint32_t color = 0xFFFFFFFF;
  float z = 0.5f;
};

class StringTableDesc final : public ResourceDesc {
 public:
  uintptr_t Get(ResourceManager& manager) override;
  void Free() override;
  std::string filename;
};
