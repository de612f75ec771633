#pragma once
// The engine's textures and render targets. Textures may be created, loaded, locked and freed from any
// thread: their pixels live on the CPU and reach OpenGL on the render thread, when a texture that changed
// is next drawn. Render targets live in OpenGL only; a locked target texture is read back first, which
// only the render thread can do. Handles are ids that are never reused, so a stale handle finds nothing.
//
// Small textures share atlas pages: each keeps its pixels in a rectangle of a page, framed by a copy of
// its edge pixels so that filtering at its edges reads what a texture of its own would read. Quads of
// textures on one page draw from the page's one OpenGL texture; a quad that samples beyond a small
// texture's edges draws from a copy of its own. Callers see sizes, locks and handles as for any texture.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/engine/alpha_tiles.h"
#include "platform/engine/atlas_space.h"
#include "platform/engine/engine_log.h"
#include "platform/engine/gl_api.h"
#include "platform/engine/reefcore.h"

class TextureStore {
 public:
  static constexpr int kMaxSide = 16384;
  // Textures with no side longer than this live in atlas pages of kPageSide x kPageSide pixels.
  static constexpr int kAtlasMaxSide = 128;
  static constexpr int kPageSide = 1024;
  // Whether a texture of this size lives in an atlas page.
  static bool Small(int width, int height) { return width <= kAtlasMaxSide && height <= kAtlasMaxSide; }

  explicit TextureStore(EngineLog& log) : log_(log) {}
  TextureStore(const TextureStore&) = delete;
  TextureStore& operator=(const TextureStore&) = delete;

  // Any thread.
  HTEXTURE Create(int width, int height);
  // ARGB pixels, width * height of them, top row first.
  HTEXTURE CreateFromPixels(int width, int height, std::vector<uint32_t> pixels);
  // Decodes again the image file that a texture was loaded from: its name and whether it was read as a
  // ".packet" file; false when it cannot. Set by the engine before textures are loaded from files.
  using Reloader = std::function<bool(const std::string& file, bool packet, std::vector<uint32_t>* pixels)>;
  void SetReloader(Reloader reloader);
  // As CreateFromPixels, for an image loaded from a file. A texture too large for the atlas keeps no
  // pixels on the CPU while they are not needed: they are decoded from the file again for its first
  // drawing (and dropped once uploaded) and for locks; once written, they stay.
  HTEXTURE CreateFromFile(int width, int height, std::vector<uint32_t> pixels, std::string file, bool packet);
  // A texture too large for the atlas whose pixels are decoded from the file only when first needed;
  // the caller has made sure that the file holds a whole image of this size. 0 when the texture cannot
  // be kept that way (no reloader, a size for the atlas).
  HTEXTURE CreateUndecoded(int width, int height, std::string file, bool packet);
  void Free(HTEXTURE tex);
  bool GetSize(HTEXTURE tex, int* width, int* height);
  uint32_t* Lock(HTEXTURE tex, bool readonly, int left, int top, int width, int height);
  void Unlock(HTEXTURE tex);
  HTARGET CreateTarget(int width, int height, bool zbuffer);
  void FreeTarget(HTARGET target);
  HTEXTURE TargetTexture(HTARGET target);

  // Where a texture's pixels are drawn from: `source` (its own handle, or its atlas page) at page
  // coordinates u0 + u * uScale, v0 + v * vScale. False for an unknown handle.
  struct View {
    uintptr_t source;
    float u0, v0, uScale, vScale;
    int width, height;
    bool inAtlas;
  };
  bool Resolve(HTEXTURE tex, View* view);
  // What a texture's texels show: the smallest rectangle inside region that holds every texel whose
  // alpha is above 0 (when region is not null), and whether every texel is opaque. False when that is
  // not known: a render target's texture, a texture being written.
  bool AlphaOf(HTEXTURE tex, const TexelRect* region, TexelRect* visible, bool* opaque);
  // Bytes of pixels given back since the last call.
  size_t TakeReleasedBytes() { return releasedBytes_.exchange(0); }
  // Changes whenever a texture is freed: a View taken before may be stale.
  uint64_t Generation() const { return generation_.load(std::memory_order_acquire); }

  // The render thread, with its context current.
  void AttachGl(const GlApi* gl);
  // The OpenGL texture of a View's source, created or brought up to date from the CPU pixels first (for
  // a texture in a page: its copy of its own); 0 when the source is unknown.
  GLuint PrepareTexture(uintptr_t source);
  struct TargetInfo {
    GLuint framebuffer;
    int width;
    int height;
    bool zbuffer;
  };
  bool PrepareTarget(HTARGET target, TargetInfo* info);
  // Deletes the OpenGL objects of freed textures and targets.
  void DeleteReleasedGl();
  // Counts a presented frame. The OpenGL copies of textures that their files give again and that were
  // not drawn in the last idleFrames frames go (scene pictures after a scene switch): they are decoded
  // and go up again when next drawn. Returns how many went.
  int ReleaseIdleGl(uint64_t idleFrames);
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
    uintptr_t page = 0;    // the atlas page that holds the pixels, 0 for a texture of its own
    int pageX = 0, pageY = 0;  // the texture's top-left pixel in its page
    bool copyStale = true;     // a paged texture's own copy lags its page
    bool isPage = false;
    std::string file;  // the image file to decode the pixels from again; empty once written
    bool filePacket = false;
    uint64_t drawnInFrame = 0;  // frame_ when last prepared for drawing
    std::unique_ptr<AlphaTiles> alpha;  // made when first asked for; never for a render target's texture
    std::unordered_map<uint64_t, TexelRect> visibleIn;  // AlphaOf's answers, by region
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
  // A texture that callers may hold: never an atlas page.
  Texture* FindTexture(HTEXTURE tex);
  Texture* FindAny(uintptr_t handle);
  HTEXTURE Add(std::unique_ptr<Texture> texture);
  // The texture placed in a page and filled from pixels (zero when null), framed by its edges.
  HTEXTURE CreateInPage(int width, int height, const uint32_t* pixels);
  void WriteToPage(Texture& texture, const uint32_t* pixels, int left, int top, int width, int height);
  void FreeFromPage(Texture& texture);
  void UploadOwnCopy(Texture& texture);
  bool SummariseAlpha(Texture& texture);
  // The pixels of a texture that keeps them in its file, decoded; false when they cannot be.
  bool EnsurePixels(Texture& texture);
  void DropPixels(Texture& texture);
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
  struct Page {
    uintptr_t handle;
    AtlasSpace space;
  };
  std::vector<Page> pages_;
  std::atomic<uint64_t> generation_{0};
  std::atomic<size_t> releasedBytes_{0};
  Reloader reloader_;
  std::vector<GLuint> releasedTextures_;
  std::vector<GLuint> releasedFramebuffers_;
  std::vector<GLuint> releasedRenderbuffers_;
  const GlApi* gl_ = nullptr;
  std::thread::id renderThread_;
  uint64_t frame_ = 0;  // frames presented, counted by ReleaseIdleGl
  int maxGlSide_ = kMaxSide;
};
