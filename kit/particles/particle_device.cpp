/*
 * Builds engine-backed particle atlases and reads texture files from the platform's texture folder
 * into engine textures. The constructor registers the device as current so the manager can find it
 * through ParticleDevice::Current, and Destroy releases the resources of every manager atlas
 * without deleting the atlas objects. BeginScene re-creates a lost device before starting and
 * clearing each frame.
 */
#include "kit/particles/particle_device.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "kit/particles/particle_atlas.h"
#include "kit/particles/particle_manager.h"
#include "platform/win/crt_file.h"
#include "platform/win/text_convert.h"

namespace {

// Files larger than 64 MiB are refused before any bytes are read.
constexpr long kMaxTextureFileBytes = 64L << 20;

}  // namespace

void LogUnreadableParticleTexture(HGE* engine, const std::string& name) {
  engine->System_Log("Particle texture %s is not an image that can be read", name.c_str());
}

ParticleDevice* ParticleDevice::current_ = nullptr;

ParticleDevice::ParticleDevice(int width, int height) : width_(width), height_(height) { current_ = this; }

ParticleDevice::~ParticleDevice() {
  // A device made later has already replaced this one as current, so the pointer is cleared only
  // while it still points here.
  if (current_ == this) current_ = nullptr;
}

void ParticleDevice::Destroy() {
  ParticleManager* manager = ParticleManager::Instance();
  for (int i = 0; i < manager->GetAtlasCount(); ++i) {
    if (ParticleAtlas* atlas = manager->GetAtlas(i)) atlas->Destroy();
  }
}

EngineParticleDevice::EngineParticleDevice(int width, int height, HGE* engine)
    : ParticleDevice(width, height), engine_(engine) {}

bool EngineParticleDevice::BeginScene() {
  if (IsLost()) Create();
  const bool begun = engine_->Gfx_BeginScene(0);
  engine_->Gfx_Clear(0);
  return begun;
}

void EngineParticleDevice::EndScene() { engine_->Gfx_EndScene(); }

bool EngineParticleDevice::IsLost() {
  // Reads and resets the flag, so one loss is reported to one caller only.
  const bool lost = lost_;
  lost_ = false;
  return lost;
}

ParticleAtlas* EngineParticleDevice::NewAtlas(int width, int height, const char* file) {
  auto atlas = std::make_unique<EngineParticleAtlas>(engine_, width, height, file);
  // An atlas whose texture could not be made is deleted here by the unique_ptr; otherwise the
  // caller takes ownership of the raw pointer.
  return atlas->IsValid() ? atlas.release() : nullptr;
}

HTEXTURE EngineParticleDevice::LoadTextureFromFile(const char* file) {
  const ParticlePlatform* platform = ParticleManager::Instance()->Platform();
  if (!file || !platform) return 0;
  const WideText path = WideText(ParticleManager::Instance()->Platform()->GetPathToTexture()).Append(WideText(file));
  FILE* in = _wfopen(path.Text(), u"rb");
  if (!in) return 0;
  // The whole file is read into memory for Texture_Load: an empty, oversized or unseekable file,
  // or a short read, leaves the buffer empty and yields 0.
  std::vector<char> bytes;
  if (std::fseek(in, 0, SEEK_END) == 0) {
    const long size = std::ftell(in);
    if (size > 0 && size <= kMaxTextureFileBytes && std::fseek(in, 0, SEEK_SET) == 0) {
      bytes.resize(static_cast<size_t>(size));
      if (std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size()) bytes.clear();
    }
  }
  std::fclose(in);
  if (bytes.empty()) return 0;
  const HTEXTURE texture = engine_->Texture_Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  if (!texture) LogUnreadableParticleTexture(engine_, winport::AnsiFromUtf16(path.Text()));
  return texture;
}
