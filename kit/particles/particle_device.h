#pragma once
// Makes the particle atlases and loads texture files for them. One device exists while the particles
// run (the engine thread keeps an EngineParticleDevice for its whole main loop); atlases reach it
// through ParticleDevice::Current.

#include <cstdint>
#include <string>

#include "platform/engine/reefcore.h"

class ParticleAtlas;

class ParticleDevice {
 public:
  ParticleDevice(int width, int height);
  virtual ~ParticleDevice();
  ParticleDevice(const ParticleDevice&) = delete;
  ParticleDevice& operator=(const ParticleDevice&) = delete;

  virtual bool Create() = 0;
  // Destroy of every atlas of the particle manager.
  virtual void Destroy();
  virtual bool BeginScene() = 0;
  virtual void EndScene() = 0;
  // Whether the device lost its textures since the last call.
  virtual bool IsLost() = 0;
  // A new atlas, or null when its texture cannot be made.
  virtual ParticleAtlas* NewAtlas(int width, int height, const char* file) = 0;
  // An engine texture of the texture folder's file, or 0.
  virtual HTEXTURE LoadTextureFromFile(const char* file) = 0;

  static ParticleDevice* Current() { return current_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 protected:
  int width_, height_;

 private:
  static ParticleDevice* current_;
};

// Names in the engine's log a particle texture whose bytes the engine could not read as a picture: the
// engine, given only the bytes, cannot say which file they came from. The name is in the game's code page.
void LogUnreadableParticleTexture(HGE* engine, const std::string& name);

class EngineParticleDevice final : public ParticleDevice {
 public:
  EngineParticleDevice(int width, int height, HGE* engine);

  bool Create() override { return true; }
  bool BeginScene() override;
  void EndScene() override;
  bool IsLost() override;
  ParticleAtlas* NewAtlas(int width, int height, const char* file) override;
  HTEXTURE LoadTextureFromFile(const char* file) override;

 private:
  HGE* engine_;
  bool lost_ = false;
};
