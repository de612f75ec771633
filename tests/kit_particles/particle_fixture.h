#pragma once
// A particle folder of its own (particle files, textures, a temporary folder) served by a test platform
// with a settable clock, the recording fake engine behind an EngineParticleDevice, and the particle
// manager set up as the game sets it up and emptied again at the end.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "kit/particles/particle_device.h"
#include "kit/particles/particle_manager.h"
#include "tests/kit_particles/test_particle_platform.h"
#include "tests/support/fake_engine.h"

class ParticleFixture : public ::testing::Test {
 protected:
  ParticleFixture() : engine_(FakeEngine::Get()) {
    engine_.Reset();
    char pattern[] = "/tmp/particles-test-XXXXXX";
    folder_ = mkdtemp(pattern);
    std::filesystem::create_directories(folder_ + "/particle/textures");
    std::filesystem::create_directories(folder_ + "/temp");
    hge_ = hgeCreate(HGE_VERSION);
    device_ = std::make_unique<EngineParticleDevice>(1366, 768, hge_);
  }
  ~ParticleFixture() override {
    ParticleManager::Instance()->Destroy();
    device_.reset();
    hge_->Release();
    EmitterCopy::prefix = "mp";
    std::filesystem::remove_all(folder_);
  }

  void WriteFile(const std::string& relative, const std::string& bytes) {
    std::ofstream(folder_ + "/" + relative, std::ios::binary) << bytes;
  }
  void WriteImage(const std::string& name, int width, int height) {
    WriteFile("particle/textures/" + name, FakeEngine::ImageBytes(width, height));
  }
  // Sets the manager up as the game does, with these particle files (written already).
  ParticleManager* Start(std::vector<std::u16string> files, bool copyMode = true) {
    platform_ = new TestParticlePlatform(folder_, folder_ + "/temp");
    platform_->files = std::move(files);
    ParticleManager* manager = ParticleManager::Instance();
    manager->Initialization(platform_, 1, 0, 2, 1366, 768, 1, 1.0f, 0.1f, copyMode);
    manager->LoadAllEmitters();
    manager->RefreshAtlas();
    manager->CloseFiles();
    manager->StopAll();
    return manager;
  }
  std::vector<std::string> TempFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_ + "/temp"))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  FakeEngine& engine_;
  HGE* hge_ = nullptr;
  std::string folder_;
  std::unique_ptr<EngineParticleDevice> device_;
  TestParticlePlatform* platform_ = nullptr;  // owned by the manager
};
