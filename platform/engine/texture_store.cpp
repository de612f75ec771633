/*
 * Keeps every texture's pixels on the CPU under one mutex and sends them to OpenGL only from the
 * render thread, when PrepareTexture is asked for a source. Textures no larger than kAtlasMaxSide
 * on either side are placed in shared page textures with a one-pixel frame. Larger ones hold their
 * own pixels and a dirty rectangle that Upload sends. They may also hold a file name, so that
 * EnsurePixels can decode them again through the reloader and DropPixels can let the CPU copy go.
 * OpenGL names are not deleted where they are released: they wait in the released lists until
 * DeleteReleasedGl runs on the render thread. AttachGl must come before any Prepare call, since
 * OnRenderThread is false while gl_ is null.
 */
#include "platform/engine/texture_store.h"

#include <algorithm>

#include "platform/win/text_convert.h"

namespace {

// Both sides are capped at kMaxSide, so width * height is at most 16384 * 16384 = 268435456 pixels
// and the size_t products below cannot overflow.
bool ValidSize(int width, int height) {
  return width > 0 && height > 0 && width <= TextureStore::kMaxSide && height <= TextureStore::kMaxSide;
}

// Acts on whichever texture is bound, so callers bind first. Clamping only works at a whole
// texture's edges, which is why paged textures carry a frame of copied edge pixels.
void SetSampling() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

// An empty rectangle is replaced rather than merged, so its zero corner does not pull the box to
// the origin. Example: (10, 10, 20, 20), then (30, 5, 40, 15), gives (10, 5, 40, 20).
void TextureStore::DirtyRect::Add(int l, int t, int r, int b) {
  if (Empty()) {
    left = l, top = t, right = r, bottom = b;
    return;
  }
  left = std::min(left, l);
  top = std::min(top, t);
  right = std::max(right, r);
  bottom = std::max(bottom, b);
}

// Stays false until AttachGl sets gl_, and again after Clear resets it, so every GL path returns
// early off the render thread or without a context.
bool TextureStore::OnRenderThread() const { return gl_ && std::this_thread::get_id() == renderThread_; }

TextureStore::Texture* TextureStore::FindAny(uintptr_t handle) {
  auto it = textures_.find(handle);
  return it == textures_.end() ? nullptr : it->second.get();
}

// Pages are stored in textures_ under their own handles; filtering them out here keeps callers
// from locking, freeing or sizing a page.
TextureStore::Texture* TextureStore::FindTexture(HTEXTURE tex) {
  Texture* texture = FindAny(tex);
  return texture && !texture->isPage ? texture : nullptr;
}

HTEXTURE TextureStore::Add(std::unique_ptr<Texture> texture) {
  // Textures, pages and targets all take handles from this one counter starting at 1, and it is
  // never reset (not even by Clear), so 0 can mean failure and an old handle never names a new
  // object.
  const HTEXTURE handle = nextHandle_++;
  textures_.emplace(handle, std::move(texture));
  return handle;
}

HTEXTURE TextureStore::Create(int width, int height) {
  if (!ValidSize(width, height)) {
    log_.Writef("Texture_Create: bad size %d x %d", width, height);
    return 0;
  }
  // Only this path takes the lock itself; the large path goes through CreateFromPixels, which
  // locks on its own, so the mutex is never held twice. Example: 200 x 100 is not small (200 >
  // 128) and gets 20000 zero pixels.
  if (Small(width, height)) {
    std::lock_guard<std::mutex> lock(mutex_);
    return CreateInPage(width, height, nullptr);
  }
  return CreateFromPixels(width, height,
                          std::vector<uint32_t>(static_cast<size_t>(width) * static_cast<size_t>(height), 0));
}

HTEXTURE TextureStore::CreateFromPixels(int width, int height, std::vector<uint32_t> pixels) {
  if (!ValidSize(width, height) ||
      pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    log_.Writef("Texture: bad size %d x %d", width, height);
    return 0;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // Small images are copied into a page here, and the vector is discarded on return.
  if (Small(width, height)) return CreateInPage(width, height, pixels.data());
  auto texture = std::make_unique<Texture>();
  texture->width = width;
  texture->height = height;
  texture->pixels = std::move(pixels);
  // Marks every pixel as pending, so Upload's early return (gl set and dirty empty) does not skip
  // a texture that has never gone up.
  texture->dirty.Add(0, 0, width, height);
  return Add(std::move(texture));
}

void TextureStore::SetReloader(Reloader reloader) {
  std::lock_guard<std::mutex> lock(mutex_);
  reloader_ = std::move(reloader);
}

HTEXTURE TextureStore::CreateFromFile(int width, int height, std::vector<uint32_t> pixels, std::string file,
                                      bool packet) {
  // The mutex is free between creation and this lookup, so the texture is found again by handle. A
  // paged texture, or one made while no reloader is set, keeps its pixels and gets no file name.
  // Otherwise the pixels are dropped at once, and the first Upload decodes them again.
  const HTEXTURE tex = CreateFromPixels(width, height, std::move(pixels));
  std::lock_guard<std::mutex> lock(mutex_);
  Texture* texture = FindTexture(tex);
  if (texture && !texture->page && reloader_) {
    texture->file = std::move(file);
    texture->filePacket = packet;
    DropPixels(*texture);
  }
  return tex;
}

HTEXTURE TextureStore::CreateUndecoded(int width, int height, std::string file, bool packet) {
  // Small sizes are refused because a paged texture must be written into its page at creation,
  // which needs pixels now.
  if (!ValidSize(width, height) || Small(width, height) || file.empty()) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!reloader_) return 0;
  auto texture = std::make_unique<Texture>();
  texture->width = width;
  texture->height = height;
  texture->file = std::move(file);
  texture->filePacket = packet;
  // No pixels exist yet; the full dirty rectangle makes the first Upload call EnsurePixels, which
  // decodes them.
  texture->dirty.Add(0, 0, width, height);
  return Add(std::move(texture));
}

bool TextureStore::EnsurePixels(Texture& texture) {
  // A texture with pixels, or with no file (paged textures, written textures, or a failed decode),
  // needs nothing. Callers then check pixels.empty() themselves.
  if (!texture.pixels.empty() || texture.file.empty()) return true;
  std::vector<uint32_t> pixels;
  if (!reloader_(texture.file, texture.filePacket, &pixels) ||
      pixels.size() != static_cast<size_t>(texture.width) * static_cast<size_t>(texture.height)) {
    log_.Writef("Texture: %s cannot be decoded; the texture is lost", winport::Utf8FromAnsi(texture.file).c_str());
    // Clearing the name means the failure is logged once; later calls return true with no pixels.
    texture.file.clear();
    return false;
  }
  texture.pixels = std::move(pixels);
  return true;
}

void TextureStore::DropPixels(Texture& texture) {
  // Pixels with no file to rebuild them from must stay, and so must a locked texture's pixels,
  // which the pointer returned by Lock points into. Assigning a fresh vector frees the memory,
  // where clear() would keep it.
  if (texture.file.empty() || texture.locked) return;
  releasedBytes_ += texture.pixels.size() * sizeof(uint32_t);
  texture.pixels = std::vector<uint32_t>();
}

// Runs with mutex_ held. Each request is two pixels larger on each axis for the frame, and the
// first page that fits wins. Example: 64 x 32 asks for 66 x 34.
HTEXTURE TextureStore::CreateInPage(int width, int height, const uint32_t* pixels) {
  int x = 0, y = 0;
  Page* page = nullptr;
  for (Page& candidate : pages_) {
    if (candidate.space.Allocate(width + 2, height + 2, &x, &y)) {
      page = &candidate;
      break;
    }
  }
  if (!page) {
    auto pageTexture = std::make_unique<Texture>();
    pageTexture->width = pageTexture->height = kPageSide;
    pageTexture->pixels.assign(static_cast<size_t>(kPageSide) * kPageSide, 0);
    pageTexture->isPage = true;
    pages_.push_back(Page{Add(std::move(pageTexture)), AtlasSpace(kPageSide)});
    // The pointer is taken after push_back, since push_back may move the earlier pages.
    page = &pages_.back();
    page->space.Allocate(width + 2, height + 2, &x, &y);
  }
  auto texture = std::make_unique<Texture>();
  texture->width = width;
  texture->height = height;
  texture->page = page->handle;
  // The texture sits one pixel inside its allocation, so pageX - 1 and pageY - 1 are the frame's
  // corner.
  texture->pageX = x + 1;
  texture->pageY = y + 1;
  if (pixels) {
    WriteToPage(*texture, pixels, 0, 0, width, height);
  } else {
    // A freed page area keeps old pixels, so a texture made without pixels is written with zeros
    // to clear them.
    const std::vector<uint32_t> zero(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    WriteToPage(*texture, zero.data(), 0, 0, width, height);
  }
  return Add(std::move(texture));
}

// pixels: the texture's rows (its own width apart) from (left, top). The frame around the texture
// repeats its edge pixels, as clamping at the edges of a texture of its own would read them.
void TextureStore::WriteToPage(Texture& texture, const uint32_t* pixels, int left, int top, int width,
                               int height) {
  // Rows are copied from the texture's stride to the page's stride. The frame is then rebuilt
  // along the texture's whole edges, not just near the written rectangle.
  Texture* page = FindAny(texture.page);
  if (!page) return;
  const size_t side = static_cast<size_t>(kPageSide);
  uint32_t* origin = page->pixels.data() + static_cast<size_t>(texture.pageY) * side + texture.pageX;
  for (int row = top; row < top + height; ++row) {
    std::copy_n(pixels + static_cast<size_t>(row) * texture.width + left, width,
                origin + static_cast<size_t>(row) * side + left);
  }
  const int w = texture.width, h = texture.height;
  for (int row = 0; row < h; ++row) {
    uint32_t* line = origin + static_cast<ptrdiff_t>(row) * static_cast<ptrdiff_t>(side);
    line[-1] = line[0];
    line[w] = line[w - 1];
  }
  // The top and bottom frame rows copy the first and last rows with their side pixels included, so
  // each corner repeats its corner texel.
  std::copy_n(origin - 1, w + 2, origin - side - 1);
  std::copy_n(origin + (h - 1) * side - 1, w + 2, origin + h * side - 1);
  // Example: a 4 x 2 texture at (11, 21) marks (10, 20, 16, 24) dirty on the page, frame included.
  // The page goes up when PrepareTexture is asked for its handle, and copyStale makes any own copy
  // go up again too.
  page->dirty.Add(texture.pageX - 1, texture.pageY - 1, texture.pageX + w + 1, texture.pageY + h + 1);
  texture.copyStale = true;
}

void TextureStore::FreeFromPage(Texture& texture) {
  auto page =
      std::find_if(pages_.begin(), pages_.end(), [&](const Page& p) { return p.handle == texture.page; });
  if (page == pages_.end()) return;
  // The rectangle freed is the framed one that CreateInPage allocated, so the sizes match.
  page->space.Free(texture.pageX - 1, texture.pageY - 1, texture.width + 2, texture.height + 2);
  // The first page stays for the textures to come; others go as soon as they hold nothing.
  if (page->space.Empty() && page != pages_.begin()) {
    if (Texture* pageTexture = FindAny(page->handle)) ReleaseGl(*pageTexture);
    textures_.erase(page->handle);
    pages_.erase(page);
  }
}

void TextureStore::Free(HTEXTURE tex) {
  if (!tex) return;
  std::lock_guard<std::mutex> lock(mutex_);
  Texture* texture = FindTexture(tex);
  if (!texture) return;
  // A target's texture is removed only by FreeTarget, together with its framebuffer.
  if (texture->target) {
    log_.Write("Texture_Free: a render target's texture is freed with its target");
    return;
  }
  ReleaseGl(*texture);
  if (texture->page) FreeFromPage(*texture);
  releasedBytes_ += texture->pixels.size() * sizeof(uint32_t);
  textures_.erase(tex);
  // A View resolved before this may name a freed source; the generation lets its holder know it
  // must resolve again.
  generation_.fetch_add(1, std::memory_order_release);
}

bool TextureStore::Resolve(HTEXTURE tex, View* view) {
  std::lock_guard<std::mutex> lock(mutex_);
  Texture* texture = FindTexture(tex);
  if (!texture) return false;
  // A texture of its own is drawn from itself with the identity mapping.
  if (!texture->page) {
    *view = View{tex, 0, 0, 1, 1, texture->width, texture->height, false};
    return true;
  }
  // Example: a 64 x 32 texture at (11, 21) gives u0 = 11 / 1024 ≈ 0.0107 and uScale = 64 / 1024 =
  // 0.0625.
  const float side = static_cast<float>(kPageSide);
  *view = View{texture->page,
               static_cast<float>(texture->pageX) / side,
               static_cast<float>(texture->pageY) / side,
               static_cast<float>(texture->width) / side,
               static_cast<float>(texture->height) / side,
               texture->width,
               texture->height,
               true};
  return true;
}

bool TextureStore::AlphaOf(HTEXTURE tex, const TexelRect* region, TexelRect* visible, bool* opaque) {
  // Regions a texture is drawn from are few (its frames); a cache that grows past this starts again.
  constexpr size_t kMaxRegions = 1024;
  std::lock_guard<std::mutex> lock(mutex_);
  Texture* texture = FindTexture(tex);
  // While a writable lock is open the pixels may be changing, so no answer is given until Unlock
  // updates the summary.
  if (!texture || texture->target || (texture->locked && !texture->lockReadonly)) return false;
  if (!texture->alpha && !SummariseAlpha(*texture)) return false;
  *opaque = texture->alpha->Opaque();
  if (!region) return true;
  // Each side is cut to 16 bits, which holds every coordinate up to kMaxSide. Example: (0, 0, 64,
  // 32) gives the key 0x0020004000000000.
  const uint64_t key = static_cast<uint64_t>(static_cast<uint16_t>(region->left)) |
                       static_cast<uint64_t>(static_cast<uint16_t>(region->top)) << 16 |
                       static_cast<uint64_t>(static_cast<uint16_t>(region->right)) << 32 |
                       static_cast<uint64_t>(static_cast<uint16_t>(region->bottom)) << 48;
  auto known = texture->visibleIn.find(key);
  if (known != texture->visibleIn.end()) {
    *visible = known->second;
    return true;
  }
  // The whole cache is dropped at once rather than evicting single entries.
  if (texture->visibleIn.size() >= kMaxRegions) texture->visibleIn.clear();
  *visible = texture->alpha->Bounds(*region);
  texture->visibleIn.emplace(key, *visible);
  return true;
}

// Built when first asked for: most textures are drawn from only a while after they are loaded, and some
// never. A texture that keeps its pixels in its file is decoded here for its first drawing, which needs
// them next.
bool TextureStore::SummariseAlpha(Texture& texture) {
  // A paged texture is summarised straight from its page, using the page's stride, with no copy.
  if (texture.page) {
    const Texture* page = FindAny(texture.page);
    if (!page) return false;
    const uint32_t* origin =
        page->pixels.data() + static_cast<size_t>(texture.pageY) * kPageSide + texture.pageX;
    texture.alpha = std::make_unique<AlphaTiles>(origin, texture.width, texture.height, kPageSide);
    return true;
  }
  if (!EnsurePixels(texture) || texture.pixels.empty()) return false;
  texture.alpha = std::make_unique<AlphaTiles>(texture.pixels.data(), texture.width, texture.height);
  // Pixels are kept when the GL copy is missing or behind, because the next Upload sends them.
  if (texture.gl && texture.dirty.Empty()) DropPixels(texture);  // already up: decoded for this alone
  return true;
}

bool TextureStore::GetSize(HTEXTURE tex, int* width, int* height) {
  std::lock_guard<std::mutex> lock(mutex_);
  Texture* texture = FindTexture(tex);
  if (!texture) return false;
  if (width) *width = texture->width;
  if (height) *height = texture->height;
  return true;
}

uint32_t* TextureStore::Lock(HTEXTURE tex, bool readonly, int left, int top, int width, int height) {
  if (!tex) return nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  Texture* texture = FindTexture(tex);
  if (!texture) {
    log_.Write("Texture_Lock: unknown texture");
    return nullptr;
  }
  if (texture->locked) {
    log_.Write("Texture_Lock: the texture is already locked");
    return nullptr;
  }
  // All four values zero means the whole texture.
  if (left == 0 && top == 0 && width == 0 && height == 0) {
    width = texture->width;
    height = texture->height;
  }
  // The width and height checks subtract instead of adding, so a huge width cannot overflow.
  // Example: a 256-wide texture with left 200 and width 100 fails, since 100 > 56.
  if (left < 0 || top < 0 || width <= 0 || height <= 0 || width > texture->width - left ||
      height > texture->height - top) {
    log_.Writef("Texture_Lock: rectangle (%d, %d, %d x %d) outside the %d x %d texture", left, top, width,
                height, texture->width, texture->height);
    return nullptr;
  }
  // A target's pixels live only in OpenGL, so they are read back first, which works only on the
  // render thread.
  if (texture->target && !ReadBack(*texture)) return nullptr;
  if (!EnsurePixels(*texture)) return nullptr;
  // Once written, the pixels no longer match the file, so the name goes and they are never dropped
  // or decoded again.
  if (!readonly) texture->file.clear();
  if (texture->page) {
    const Texture* page = FindAny(texture->page);
    if (!page) return nullptr;
    // A paged texture gets a temporary copy with its own width as stride, and Unlock throws it
    // away.
    texture->pixels.resize(static_cast<size_t>(texture->width) * static_cast<size_t>(texture->height));
    const uint32_t* origin =
        page->pixels.data() + static_cast<size_t>(texture->pageY) * kPageSide + texture->pageX;
    for (int row = 0; row < texture->height; ++row) {
      std::copy_n(origin + static_cast<size_t>(row) * kPageSide, texture->width,
                  texture->pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(texture->width));
    }
  }
  texture->locked = true;
  texture->lockReadonly = readonly;
  texture->lockLeft = left;
  texture->lockTop = top;
  texture->lockWidth = width;
  texture->lockHeight = height;
  // The pointer is the rectangle's corner inside full-width rows, so the caller steps rows by the
  // texture's width. Example: 256 wide, left 10, top 2 gives offset 522.
  return texture->pixels.data() + static_cast<size_t>(top) * static_cast<size_t>(texture->width) +
         static_cast<size_t>(left);
}

void TextureStore::Unlock(HTEXTURE tex) {
  if (!tex) return;
  std::lock_guard<std::mutex> lock(mutex_);
  Texture* texture = FindTexture(tex);
  if (!texture || !texture->locked) return;
  texture->locked = false;
  // Only the written rectangle is summarised again, and every cached region answer is dropped.
  if (!texture->lockReadonly && texture->alpha) {
    const TexelRect written{texture->lockLeft, texture->lockTop, texture->lockLeft + texture->lockWidth,
                            texture->lockTop + texture->lockHeight};
    texture->alpha->Update(texture->pixels.data(), written);
    texture->visibleIn.clear();
  }
  if (texture->page) {
    if (!texture->lockReadonly) {
      WriteToPage(*texture, texture->pixels.data(), texture->lockLeft, texture->lockTop, texture->lockWidth,
                  texture->lockHeight);
    }
    // The temporary copy goes even after a read-only lock, because the page still holds the
    // pixels.
    texture->pixels = std::vector<uint32_t>();
  } else if (!texture->lockReadonly) {
    // The change reaches OpenGL at the next PrepareTexture, through Upload.
    texture->dirty.Add(texture->lockLeft, texture->lockTop, texture->lockLeft + texture->lockWidth,
                       texture->lockTop + texture->lockHeight);
  } else if (texture->target) {
    // A target read only for reading keeps no CPU copy. After a writable lock the pixels stay
    // until Upload sends them and drops them.
    texture->pixels = std::vector<uint32_t>();
  }
}

HTARGET TextureStore::CreateTarget(int width, int height, bool zbuffer) {
  if (!ValidSize(width, height)) {
    log_.Writef("Target_Create: bad size %d x %d", width, height);
    return 0;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // The target and its texture take two handles in a row, and each names the other. No GL object
  // is made here: EnsureTargetGl makes them on the render thread when the target is first used.
  const HTARGET handle = nextHandle_++;
  const HTEXTURE texHandle = nextHandle_++;
  auto texture = std::make_unique<Texture>();
  texture->width = width;
  texture->height = height;
  texture->target = handle;
  textures_.emplace(texHandle, std::move(texture));
  Target target;
  target.width = width;
  target.height = height;
  target.zbuffer = zbuffer;
  target.texture = texHandle;
  targets_.emplace(handle, target);
  return handle;
}

void TextureStore::FreeTarget(HTARGET handle) {
  if (!handle) return;
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = targets_.find(handle);
  if (it == targets_.end()) return;
  // The texture goes with its target; its GL names and the framebuffer's wait in the released
  // lists.
  if (Texture* texture = FindTexture(it->second.texture)) ReleaseGl(*texture);
  textures_.erase(it->second.texture);
  ReleaseGl(it->second);
  targets_.erase(it);
}

HTEXTURE TextureStore::TargetTexture(HTARGET handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = targets_.find(handle);
  return it == targets_.end() ? 0 : it->second.texture;
}

void TextureStore::AttachGl(const GlApi* gl) {
  std::lock_guard<std::mutex> lock(mutex_);
  gl_ = gl;
  // The thread that calls this becomes the only one allowed to touch OpenGL.
  renderThread_ = std::this_thread::get_id();
  GLint maxSide = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
  // A driver answer of 0 or less falls back to kMaxSide.
  maxGlSide_ = maxSide > 0 ? maxSide : kMaxSide;
}

GLuint TextureStore::PrepareTexture(uintptr_t source) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!OnRenderThread()) return 0;
  Texture* texture = FindAny(source);
  if (!texture) return 0;
  // Recorded so that ReleaseIdleGl can tell which textures are idle.
  texture->drawnInFrame = frame_;
  // A paged texture asked for by its own handle is drawn from a copy of its own. A page itself has
  // no page field, so it goes on to Upload.
  if (texture->page) {
    UploadOwnCopy(*texture);
    return texture->gl;
  }
  if (texture->target) {
    auto it = targets_.find(texture->target);
    // The framebuffer is made first, since making it also creates the target's GL texture.
    if (it == targets_.end() || !EnsureTargetGl(it->second, *texture)) return 0;
  }
  // A texture being written is drawn as it was; its new pixels go up once it is unlocked.
  if (!(texture->locked && !texture->lockReadonly)) Upload(*texture);
  return texture->gl;
}

void TextureStore::Upload(Texture& texture) {
  if (texture.gl && texture.dirty.Empty()) return;
  // A texture larger than the driver allows gets no GL name; its dirty area is dropped and
  // PrepareTexture returns 0.
  if (texture.width > maxGlSide_ || texture.height > maxGlSide_) {
    if (!texture.gl)
      log_.Writef("Texture: %d x %d is larger than this display can draw", texture.width, texture.height);
    texture.dirty = DirtyRect();
    return;
  }
  const bool fresh = texture.gl == 0;
  if (fresh && !EnsurePixels(texture)) return;
  // On first upload the whole image is sent. A null pointer (from a failed decode) allocates
  // storage without contents. After that, pixels that can be decoded again are dropped.
  if (fresh) glGenTextures(1, &texture.gl);
  glBindTexture(GL_TEXTURE_2D, texture.gl);
  if (fresh) {
    SetSampling();
    const bool havePixels = !texture.pixels.empty();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width, texture.height, 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, havePixels ? texture.pixels.data() : nullptr);
    texture.dirty = DirtyRect();
    DropPixels(texture);
    return;
  }
  // With a GL copy and no CPU pixels there is nothing newer to send.
  if (texture.pixels.empty()) {
    texture.dirty = DirtyRect();
    return;
  }
  const DirtyRect& d = texture.dirty;
  // ROW_LENGTH and the skips let the full buffer's base pointer be passed for a sub-rectangle.
  // Example: dirty (10, 2, 50, 20) on a 256-wide texture reads a 40 x 18 block starting at pixel
  // 522.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, texture.width);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, d.left);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, d.top);
  glTexSubImage2D(GL_TEXTURE_2D, 0, d.left, d.top, d.right - d.left, d.bottom - d.top, GL_BGRA,
                  GL_UNSIGNED_INT_8_8_8_8_REV, texture.pixels.data());
  // The unpack state is put back to its defaults for the other uploads, which assume them.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  texture.dirty = DirtyRect();
  // A target's pixels from a writable lock are needed only until they reach OpenGL.
  if (texture.target) texture.pixels = std::vector<uint32_t>();
}

// A paged texture drawn beyond its edges: its pixels, copied out of its page, in a texture of its own.
void TextureStore::UploadOwnCopy(Texture& texture) {
  // Pages always keep their CPU pixels, since they have no file and DropPixels never drops them,
  // so the copy can be taken from them at any time.
  if (texture.gl && !texture.copyStale) return;
  const Texture* page = FindAny(texture.page);
  if (!page) return;
  if (!texture.gl) {
    glGenTextures(1, &texture.gl);
    glBindTexture(GL_TEXTURE_2D, texture.gl);
    SetSampling();
  } else {
    glBindTexture(GL_TEXTURE_2D, texture.gl);
  }
  const uint32_t* origin =
      page->pixels.data() + static_cast<size_t>(texture.pageY) * kPageSide + texture.pageX;
  // The whole texture is sent each time the page was written for it, read with the page's stride.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, kPageSide);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width, texture.height, 0, GL_BGRA,
               GL_UNSIGNED_INT_8_8_8_8_REV, origin);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  texture.copyStale = false;
}

bool TextureStore::EnsureTargetGl(Target& target, Texture& texture) {
  if (target.framebuffer) return true;
  // An oversized target fails here on every call; PrepareTarget and PrepareTexture then report
  // failure.
  if (texture.width > maxGlSide_ || texture.height > maxGlSide_) return false;
  // A target first drawn from inside a scene is made there: the scene's surface and clipping stay.
  GLint drawingInto = 0;
  // The bound framebuffer and the scissor state are saved so that they can be put back below.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &drawingInto);
  const bool clipping = glIsEnabled(GL_SCISSOR_TEST);
  glGenTextures(1, &texture.gl);
  glBindTexture(GL_TEXTURE_2D, texture.gl);
  SetSampling();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width, texture.height, 0, GL_BGRA,
               GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
  gl_->GenFramebuffers(1, &target.framebuffer);
  gl_->BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  gl_->FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.gl, 0);
  if (target.zbuffer) {
    gl_->GenRenderbuffers(1, &target.depth);
    gl_->BindRenderbuffer(GL_RENDERBUFFER, target.depth);
    gl_->RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, target.width, target.height);
    gl_->FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
  }
  const bool complete = gl_->CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    // A new target starts as transparent black with depth 1. The scissor is turned off so the
    // clear covers the whole target, then turned back on.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | (target.zbuffer ? GL_DEPTH_BUFFER_BIT : 0));
    if (clipping) glEnable(GL_SCISSOR_TEST);
  }
  gl_->BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawingInto));
  texture.dirty = DirtyRect();
  if (!complete) {
    log_.Writef("Target: cannot make a %d x %d render target", target.width, target.height);
    // On failure both the texture and the framebuffer names are queued, so the next call tries
    // again from nothing.
    ReleaseGl(texture);
    ReleaseGl(target);
    return false;
  }
  return true;
}

bool TextureStore::ReadBack(Texture& texture) {
  if (!OnRenderThread()) {
    log_.Write("Texture_Lock: a render target's texture can be locked only on the render thread");
    return false;
  }
  auto it = targets_.find(texture.target);
  if (it == targets_.end() || !EnsureTargetGl(it->second, texture)) return false;
  // Pixels still pending from a writable lock are sent first, so that the read includes them.
  if (!texture.dirty.Empty()) Upload(texture);
  // The buffer is filled fresh, so whatever was in pixels before is replaced.
  texture.pixels.assign(static_cast<size_t>(texture.width) * static_cast<size_t>(texture.height), 0);
  glBindTexture(GL_TEXTURE_2D, texture.gl);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, texture.pixels.data());
  return true;
}

bool TextureStore::PrepareTarget(HTARGET handle, TargetInfo* info) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!OnRenderThread()) return false;
  auto it = targets_.find(handle);
  if (it == targets_.end()) return false;
  Texture* texture = FindTexture(it->second.texture);
  if (!texture || !EnsureTargetGl(it->second, *texture)) return false;
  info->framebuffer = it->second.framebuffer;
  info->width = it->second.width;
  info->height = it->second.height;
  info->zbuffer = it->second.zbuffer;
  return true;
}

void TextureStore::ReleaseGl(Texture& texture) {
  // Names are queued and the field is zeroed, so releasing twice queues a name only once.
  if (texture.gl) releasedTextures_.push_back(texture.gl);
  texture.gl = 0;
}

void TextureStore::ReleaseGl(Target& target) {
  if (target.framebuffer) releasedFramebuffers_.push_back(target.framebuffer);
  if (target.depth) releasedRenderbuffers_.push_back(target.depth);
  target.framebuffer = 0;
  target.depth = 0;
}

int TextureStore::ReleaseIdleGl(uint64_t idleFrames) {
  // Looked over a few times within idleFrames, not every frame.
  constexpr uint64_t kLooksPerIdleTime = 4;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!OnRenderThread()) return 0;
  ++frame_;
  // Example: idleFrames 600 scans every 150 frames, so a texture goes after 600 to 749 idle
  // frames. With idleFrames 0, every frame is scanned and every candidate goes.
  if (frame_ % std::max<uint64_t>(1, idleFrames / kLooksPerIdleTime) != 0) return 0;
  int released = 0;
  for (auto& entry : textures_) {
    Texture& texture = *entry.second;
    // Only textures whose pixels EnsurePixels can decode again qualify: a file, no CPU copy, not
    // locked. Paged textures, pages and targets are skipped.
    const bool readAgain = !texture.file.empty() && texture.pixels.empty() && !texture.locked;
    if (!texture.gl || texture.page || texture.isPage || texture.target || !readAgain) continue;
    if (frame_ - texture.drawnInFrame < idleFrames) continue;
    ReleaseGl(texture);
    // The count is the texture's size in GL memory, since it holds no CPU pixels.
    releasedBytes_ += static_cast<size_t>(texture.width) * static_cast<size_t>(texture.height) * sizeof(uint32_t);
    ++released;
  }
  return released;
}

void TextureStore::DeleteReleasedGl() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Off the render thread nothing is deleted and the names stay queued.
  if (!OnRenderThread()) return;
  if (!releasedTextures_.empty()) {
    glDeleteTextures(static_cast<GLsizei>(releasedTextures_.size()), releasedTextures_.data());
  }
  if (!releasedFramebuffers_.empty()) {
    gl_->DeleteFramebuffers(static_cast<GLsizei>(releasedFramebuffers_.size()), releasedFramebuffers_.data());
  }
  if (!releasedRenderbuffers_.empty()) {
    gl_->DeleteRenderbuffers(static_cast<GLsizei>(releasedRenderbuffers_.size()),
                             releasedRenderbuffers_.data());
  }
  releasedTextures_.clear();
  releasedFramebuffers_.clear();
  releasedRenderbuffers_.clear();
}

void TextureStore::Clear() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Everything is queued under the lock first. The lock is released before DeleteReleasedGl,
    // which takes it again itself.
    for (auto& entry : textures_) ReleaseGl(*entry.second);
    for (auto& entry : targets_) ReleaseGl(entry.second);
    textures_.clear();
    targets_.clear();
    pages_.clear();
    generation_.fetch_add(1, std::memory_order_release);
  }
  DeleteReleasedGl();
  std::lock_guard<std::mutex> lock(mutex_);
  // When Clear runs off the render thread, DeleteReleasedGl deleted nothing, so the queued names
  // are just forgotten here.
  releasedTextures_.clear();
  releasedFramebuffers_.clear();
  releasedRenderbuffers_.clear();
  // With gl_ null, OnRenderThread is false, so every GL path waits for a new AttachGl.
  gl_ = nullptr;
}
