/*
 * Implements the fixture. Files are written under a fresh temporary folder, and every emitter
 * loaded through Load is remembered so the destructor can unload it. Drained atlas changes and
 * rendered lists are gathered into vectors. The destructor undoes each kind of library state a
 * test may leave, so the next test sees no emitters, open files, queued changes or changed atlas
 * settings.
 */
#include "tests/particles/magic_test_support.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

MagicTest::MagicTest() {
  char pattern[] = "/tmp/magic-test-XXXXXX";
  // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array.
  folder_ = mkdtemp(pattern);
}

MagicTest::~MagicTest() {
  // Unloading comes before draining, so the delete changes it causes are drained here and not seen
  // by the next test.
  for (MagicEmitter emitter : emitters_) Magic_UnloadEmitter(emitter);
  Magic_CloseAllFiles();
  DrainChanges();
  // Restores the atlas settings that some tests change.
  Magic_SetCleverModeForAtlas(false);
  Magic_SetStartingScaleForAtlas(1);
  std::filesystem::remove_all(folder_);
}

std::string MagicTest::WritePtc(const std::string& name, const std::string& text) {
  const std::string path = folder_ + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

MagicFile MagicTest::Open(const std::string& name, const std::string& text) {
  return Magic_OpenFile(WritePtc(name, text).c_str());
}

MagicEmitter MagicTest::Load(MagicFile file, const char* name) {
  const MagicEmitter emitter = Magic_LoadEmitter(file, name);
  // A failed load returns 0 and is not remembered.
  if (emitter) emitters_.push_back(emitter);
  return emitter;
}

void MagicTest::Unload(MagicEmitter emitter) {
  Magic_UnloadEmitter(emitter);
  // Removes every copy of the handle from the list.
  emitters_.erase(std::remove(emitters_.begin(), emitters_.end(), emitter), emitters_.end());
}

std::vector<MagicAtlasChange> MagicTest::DrainChanges() {
  std::vector<MagicAtlasChange> changes;
  MagicAtlasChange change{};
  while (Magic_GetNextAtlasChange(&change) == MAGIC_SUCCESS) {
    // Texts live until the next call: keep only whether there was one.
    change.file = change.file ? "" : nullptr;
    changes.push_back(change);
  }
  return changes;
}

void MagicTest::PlaceAtlases(MagicEmitter emitter) {
  Magic_CreateAtlasesForEmitters(256, 256, 1, &emitter, 1, 0.1f);
  DrainChanges();
}

std::vector<MagicTest::DrawnList> MagicTest::Render(MagicEmitter emitter) {
  std::vector<DrawnList> lists;
  MagicRenderedList list{};
  // Lists are fetched until one has a count of 0, and each list's vertices are drained before the
  // next list is requested.
  for (Magic_CreateFirstRenderedParticlesList(emitter, &list); list.count > 0;
       Magic_CreateNextRenderedParticlesList(&list)) {
    DrawnList drawn{list, {}};
    MagicParticleVertices vertices{};
    while (Magic_GetNextParticleVertexes(&vertices)) drawn.particles.push_back(vertices);
    lists.push_back(drawn);
  }
  return lists;
}

std::string OneEmitter(const std::string& name, const std::string& emitterLines, const std::string& layerLines) {
  return "emitter \"" + name + "\"\n" + emitterLines + "layer\ntexture \"dot.png\" 16 16\n" + layerLines + "end\nend\n";
}
