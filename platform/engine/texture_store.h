#pragma once
// The engine's textures and render targets. Textures may be created, loaded, locked and freed from any
// thread: their pixels live on the CPU and reach OpenGL on the render thread, when a texture that changed
// is next drawn. Render targets live in OpenGL only; a locked target texture is read back first, which
// only the render thread can do. Handles are ids that are never reused, so a stale handle finds nothing.

#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/engine/engine_log.h"
#include "platform/engine/gl_api.h"
#include "platform/engine/reefcore.h"

class TextureStore {
 public:
  static constexpr int kMaxSide = 16384;

  explicit TextureStore(EngineLog& log) : log_(log) {}
  TextureStore(const TextureStore&) = delete;
  TextureStore& operator=(const TextureStore&) = delete;

  // Any thread.
  HTEXTURE Create(int width, int height);
  // ARGB pixels, width * height of them, top row first.
  HTEXTURE CreateFromPixels(int width, int height, std::vector<uint32_t> pixels);
  void Free(HTEXTURE tex);
  bool GetSize(HTEXTURE tex, int* width, int* height);
  uint32_t* Lock(HTEXTURE tex, bool readonly, int left, int top, int width, int height);
  void Unlock(HTEXTURE tex);
  HTARGET CreateTarget(int width, int height, bool zbuffer);
  void FreeTarget(HTARGET target);
  HTEXTURE TargetTexture(HTARGET target);

  // The render thread, with its context current.
  void AttachGl(const GlApi* gl);
  // The OpenGL texture of a handle, created or brought up to date from the CPU pixels first; 0 when the
  // handle is unknown.
  GLuint PrepareTexture(HTEXTURE tex);
  struct TargetInfo {
    GLuint framebuffer;
    int width;
    int height;
    bool zbuffer;
  };
  bool PrepareTarget(HTARGET target, TargetInfo* info);
  // Deletes the OpenGL objects of freed textures and targets.
  void DeleteReleasedGl();
  // Deletes every OpenGL object and frees every texture and target (engine shutdown).
  void Clear();

 private:
  struct DirtyRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
    void Add(int l, int t, int r, int b);
  };
  struct Texture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // target textures: only while locked
    GLuint gl = 0;
    DirtyRect dirty;
    bool locked = false;
    bool lockReadonly = true;
    int lockLeft = 0, lockTop = 0, lockWidth = 0, lockHeight = 0;
    uintptr_t target = 0;  // owning render target, 0 for a plain texture
  };
  struct Target {
    int width = 0;
    int height = 0;
    bool zbuffer = false;
    HTEXTURE texture = 0;
    GLuint framebuffer = 0;
    GLuint depth = 0;
  };

  bool OnRenderThread() const;
  Texture* FindTexture(HTEXTURE tex);
  bool EnsureTargetGl(Target& target, Texture& texture);
  bool ReadBack(Texture& texture);
  void Upload(Texture& texture);
  void ReleaseGl(Texture& texture);
  void ReleaseGl(Target& target);

  EngineLog& log_;
  std::mutex mutex_;
  uintptr_t nextHandle_ = 1;
  std::unordered_map<uintptr_t, std::unique_ptr<Texture>> textures_;
  std::unordered_map<uintptr_t, Target> targets_;
  std::vector<GLuint> releasedTextures_;
  std::vector<GLuint> releasedFramebuffers_;
  std::vector<GLuint> releasedRenderbuffers_;
  const GlApi* gl_ = nullptr;
  std::thread::id renderThread_;
  int maxGlSide_ = kMaxSide;
};
