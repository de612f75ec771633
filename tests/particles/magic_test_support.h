#pragma once
// A fixture over the particle library: particle files written into a private folder, and every emitter
// and file it opened given back at the end, so that each test starts from an empty library.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/particles/magic.h"

class MagicTest : public ::testing::Test {
 public:
  struct DrawnList {
    MagicRenderedList list;
    std::vector<MagicParticleVertices> particles;
  };

 protected:
  MagicTest();
  ~MagicTest() override;

  // Writes a particle file into the folder and returns its path.
  std::string WritePtc(const std::string& name, const std::string& text);
  MagicFile Open(const std::string& name, const std::string& text);
  MagicEmitter Load(MagicFile file, const char* name);
  void Unload(MagicEmitter emitter);
  std::vector<MagicAtlasChange> DrainChanges();
  const std::string& Folder() const { return folder_; }
  // Places the emitter's textures into 256 x 256 atlases and forgets the changes.
  void PlaceAtlases(MagicEmitter emitter);
  static std::vector<DrawnList> Render(MagicEmitter emitter);

 private:
  std::string folder_;
  std::vector<MagicEmitter> emitters_;
};

// A minimal emitter definition: one layer with the given extra lines.
std::string OneEmitter(const std::string& name, const std::string& emitterLines, const std::string& layerLines);
