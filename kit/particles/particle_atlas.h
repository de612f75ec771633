#pragma once
// A texture into which the particle library packs its texture frames, and which draws particles as
// quads. EngineParticleAtlas is the engine's; the particle manager owns its atlases.

#include "kit/particles/wide_text.h"
#include "platform/engine/reefcore.h"
#include "platform/particles/magic.h"

class ParticleEmitter;

class ParticleAtlas {
 public:
  // file: the texture file the atlas is made from, or null for an atlas filled frame by frame.
  ParticleAtlas(int width, int height, const char* file);
  virtual ~ParticleAtlas() = default;

  virtual void Destroy() = 0;
  virtual void LoadTexture(const MagicAtlasChange& change) = 0;
  virtual void CleanRectangle(const MagicAtlasChange&) {}
  virtual void BeginDrawParticles(ParticleEmitter*) {}
  virtual void EndDrawParticles(ParticleEmitter*) {}
  virtual void BeginDrawList() {}
  virtual void EndDrawList() {}
  virtual void DrawParticle(const MagicParticleVertices& vertices) = 0;
  virtual void SetIntense(bool intense) = 0;
  virtual bool IsValid() = 0;

  int Width() const { return width_; }
  int Height() const { return height_; }
  const NarrowText& FileName() const { return file_; }

 protected:
  int width_, height_;
  NarrowText file_;
};

class EngineParticleAtlas final : public ParticleAtlas {
 public:
  EngineParticleAtlas(HGE* engine, int width, int height, const char* file);

  void Destroy() override;
  // Copies the change's image, scaled by nearest neighbour, into its rectangle (clipped to the atlas).
  void LoadTexture(const MagicAtlasChange& change) override;
  // Clears the rectangle of the atlas texture.
  void CleanRectangle(const MagicAtlasChange& change) override;
  void DrawParticle(const MagicParticleVertices& vertices) override;
  void SetIntense(bool intense) override;
  bool IsValid() override { return texture_ != 0; }

  HTEXTURE Texture() const { return texture_; }

 private:
  HGE* engine_;
  HTEXTURE texture_ = 0;
  hgeQuad quad_{};
};
