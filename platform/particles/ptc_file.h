#pragma once
// The content of a particle file (".ptc", docs/particle-format.md): folders of emitter definitions, each
// with its layers of particles. ParsePtc reads the text and refuses the whole file at the first fault.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace magic {

constexpr int kMaxKeys = 8;
constexpr int kMaxLayers = 16;
constexpr int kMaxFrames = 64;
constexpr int kMaxTextureSide = 1024;
constexpr int kMaxParticlesPerLayer = 4000;

// A value over a particle's life: keys at t in [0, 1], linear in between, flat outside.
struct FloatKey {
  float t, value;
};
struct ColorKey {
  float t;
  uint32_t argb;
};

struct TextureDef {
  std::string file;  // '#' stands for the frame number when there are several frames
  int width = 0, height = 0;
  int frames = 1;
  float fps = 0;  // 0: the frames run once over the particle's life

  std::string FrameFile(int frame) const;
};

struct LayerDef {
  TextureDef texture;
  bool additive = false;
  int burst = 0;
  float rate = 0;                 // particles per second
  float emitFrom = 0, emitTo = -1;  // emitter time in ms; -1: the emitter's duration
  float lifeMin = 1000, lifeMax = 1000;
  float speedMin = 0, speedMax = 0;  // pixels per second
  float direction = 0, spread = 360;  // degrees, 0 = +x, 90 = down
  float gravityX = 0, gravityY = 0;   // pixels per second squared
  float drag = 0;                     // share of the speed lost per second
  float spinMin = 0, spinMax = 0;     // degrees per second
  float angleMin = 0, angleMax = 0;   // degrees
  bool align = false;                 // turned along the direction of flight
  float area = 0;                     // radius of the disc particles start in
  float varyMin = 1, varyMax = 1;     // random size factor
  float aspect = 1;                   // width / height
  std::vector<FloatKey> size{{0, 16}};
  std::vector<ColorKey> color{{0, 0xFFFFFFFF}};
};

struct EmitterDef {
  std::string name;  // bytes as written
  float duration = 1000;
  float interval1 = 0;
  bool loop = false;
  float step = 1000.0f / 30;
  bool movesParticles = false;
  std::vector<LayerDef> layers;
};

struct FolderDef {
  std::string name;
  std::vector<std::unique_ptr<FolderDef>> folders;
  std::vector<std::shared_ptr<const EmitterDef>> emitters;
  std::vector<bool> entryIsFolder;  // the entries in the order written: true a folder, false an emitter
};

struct PtcFile {
  FolderDef root;
  bool hasTextures = false;
};

// False with `error` ("line N: why") when the text is not a well-formed particle file.
bool ParsePtc(const std::string& text, PtcFile* file, std::string* error);

float SampleKeys(const std::vector<FloatKey>& keys, float t);
uint32_t SampleColor(const std::vector<ColorKey>& keys, float t);

}  // namespace magic
