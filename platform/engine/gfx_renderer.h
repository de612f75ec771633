#pragma once
// Scenes, quads and lines over OpenGL (fixed-function pipeline of a compatibility context). Quads are
// collected while texture, blend mode, clipping and transform stay the same and go out in one draw call.

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/engine/engine_log.h"
#include "platform/engine/gl_api.h"
#include "platform/engine/reefcore.h"
#include "platform/engine/reefcore_capture.h"
#include "platform/engine/texture_store.h"

class GfxRenderer {
 public:
  GfxRenderer(TextureStore& textures, EngineLog& log) : textures_(textures), log_(log) {}
  GfxRenderer(const GfxRenderer&) = delete;
  GfxRenderer& operator=(const GfxRenderer&) = delete;

  // On the render thread with its context current.
  void Attach(const GlApi* gl, int screenWidth, int screenHeight);
  void Detach();

  bool BeginScene(HTARGET target);
  // True when the scene was drawn on the screen: the caller then presents it.
  bool EndScene();
  void Clear(uint32_t color);
  void RenderQuad(const hgeQuad& quad);
  void RenderLine(float x1, float y1, float x2, float y2, uint32_t color, float z);
  void SetClipping(int x, int y, int w, int h);
  void SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale);

  void SetBatching(bool on) { batching_ = on; }
  // What was drawn since the last call.
  EngineFrameStats TakeStats();
  // The screen's back buffer as ARGB, top row first.
  void ReadScreen(std::vector<uint32_t>* pixels);

 private:
  enum class Primitive { kQuads, kLines };

  // Drawing is possible only inside a scene and on the render thread; anything else is ignored.
  bool CanDraw(const char* operation);
  // Room for count vertices at the end of the batch of this primitive, source and blend mode; the batch
  // that was being collected goes out first when it differs.
  hgeVertex* Append(Primitive primitive, uintptr_t source, int blend, size_t count);
  // Where a texture is drawn from; null for an unknown texture.
  const TextureStore::View* ViewOf(HTEXTURE tex);
  void Flush();
  void ApplyBlend(int blend);
  void ApplyProjection();
  void ApplyClipping();
  void ApplyTransform();

  TextureStore& textures_;
  EngineLog& log_;
  const GlApi* gl_ = nullptr;
  bool inScene_ = false;
  std::atomic<bool> batching_{true};
  int screenWidth_ = 0;
  int screenHeight_ = 0;
  GLuint white_ = 0;
  GLuint vertexBuffer_ = 0;

  // The scene's surface.
  int width_ = 0;
  int height_ = 0;
  bool onTarget_ = false;
  bool zbuffer_ = false;

  // The batch being collected: the first vertexCount_ of vertices_.
  std::vector<hgeVertex> vertices_;
  size_t vertexCount_ = 0;
  Primitive primitive_ = Primitive::kQuads;
  uintptr_t batchSource_ = 0;
  int batchBlend_ = BLEND_DEFAULT;
  int appliedBlend_ = -1;

  int clipX_ = 0, clipY_ = 0, clipW_ = 0, clipH_ = 0;
  bool clipping_ = false;
  float transform_[7] = {};
  // A transform with both scales 0 is none (see ApplyTransform).
  bool TransformActive() const { return transform_[5] != 0.0f || transform_[6] != 0.0f; }

  // Textures resolved lately, by handle; an entry holds while no texture was freed since.
  struct CachedView {
    HTEXTURE tex = 0;
    uint64_t generation = 0;
    TextureStore::View view{};
  };
  static constexpr size_t kViewCacheSize = 256;
  CachedView viewCache_[kViewCacheSize];

  EngineFrameStats stats_;
  HTEXTURE lastBadTexture_ = 0;
  bool warnedOutsideScene_ = false;
};
