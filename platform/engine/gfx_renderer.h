#pragma once
// Scenes, quads and lines over OpenGL (fixed-function pipeline of a compatibility context). Quads are
// collected in batches of one texture, blend mode and clipping while the transform stays the same (see
// BatchQueue); the batches go up in one upload and out in one draw call each.

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/engine/batch_queue.h"
#include "platform/engine/engine_log.h"
#include "platform/engine/gl_api.h"
#include "platform/engine/quad_trim.h"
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

  // Draws what is queued (inside a scene); before a texture it may draw from changes or goes.
  void DrawQueued() {
    if (inScene_ && gl_) Flush();
  }
  void SetBatching(bool on) { batching_ = on; }
  void SetReordering(bool on) { reordering_ = on; }
  void SetFillSaving(bool on) { fillSaving_ = on; }
  // What was drawn since the last call.
  EngineFrameStats TakeStats();
  // The screen's back buffer as ARGB, top row first.
  void ReadScreen(std::vector<uint32_t>* pixels);

 private:
  // Drawing is possible only inside a scene and on the render thread; anything else is ignored.
  bool CanDraw(const char* operation);
  // Room for count vertices of one primitive with this state and these corners, to be filled with them.
  hgeVertex* Append(const BatchQueue::Key& key, const hgeVertex* corners, size_t count);
  // The texture that a batch draws from, up to date; 0 when it cannot be drawn.
  GLuint TextureOf(uintptr_t source);
  // Less for the rasteriser to do: the quad, or the part of it that changes every pixel the quad changes
  // (in *part), null when it changes none; blend gains kWithoutBlending where blending changes nothing.
  const hgeQuad* Saved(const hgeQuad& quad, const TextureStore::View* view, int* blend, hgeQuad* part);
  // kAtTexelCentres where every sample of the quad falls on a texel centre, else 0.
  int Sampling(const hgeQuad& quad, double area, const TextureStore::View* view);
  // Where a texture is drawn from; null for an unknown texture.
  const TextureStore::View* ViewOf(HTEXTURE tex);
  void Flush();
  void Upload();
  void ApplyDrawState(int blend);
  void ApplyProjection();
  // Sets OpenGL's scissor state unless it holds this clipping already.
  void ApplyClipping(const BatchQueue::Clip& clip);
  void ApplyTransform();

  TextureStore& textures_;
  EngineLog& log_;
  const GlApi* gl_ = nullptr;
  bool inScene_ = false;
  std::atomic<bool> batching_{true};
  std::atomic<bool> reordering_{true};
  std::atomic<bool> fillSaving_{true};
  int screenWidth_ = 0;
  int screenHeight_ = 0;
  GLuint white_ = 0;
  GLuint vertexBuffer_ = 0;
  GLuint nearest_ = 0;  // a sampler with nearest filtering; 0 where the context has none

  // The scene's surface.
  int width_ = 0;
  int height_ = 0;
  bool onTarget_ = false;
  bool zbuffer_ = false;

  BatchQueue queue_;
  int appliedBlend_ = -1;

  BatchQueue::Clip clip_;         // for the quads queued from now on
  BatchQueue::Clip appliedClip_;  // OpenGL's, valid while clipApplied_
  bool clipApplied_ = false;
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
