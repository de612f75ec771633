#include "platform/engine/texture_store.h"

#include <algorithm>

namespace {

bool ValidSize(int width, int height) {
  return width > 0 && height > 0 && width <= TextureStore::kMaxSide && height <= TextureStore::kMaxSide;
}

void SetSampling() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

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

bool TextureStore::OnRenderThread() const { return gl_ && std::this_thread::get_id() == renderThread_; }

TextureStore::Texture* TextureStore::FindTexture(HTEXTURE tex) {
  auto it = textures_.find(tex);
  return it == textures_.end() ? nullptr : it->second.get();
}

HTEXTURE TextureStore::Create(int width, int height) {
  if (!ValidSize(width, height)) {
    log_.Writef("Texture_Create: bad size %d x %d", width, height);
    return 0;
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
  auto texture = std::make_unique<Texture>();
  texture->width = width;
  texture->height = height;
  texture->pixels = std::move(pixels);
  texture->dirty.Add(0, 0, width, height);
  std::lock_guard<std::mutex> lock(mutex_);
  const HTEXTURE handle = nextHandle_++;
  textures_.emplace(handle, std::move(texture));
  return handle;
}

void TextureStore::Free(HTEXTURE tex) {
  if (!tex) return;
  std::lock_guard<std::mutex> lock(mutex_);
  Texture* texture = FindTexture(tex);
  if (!texture) return;
  if (texture->target) {
    log_.Write("Texture_Free: a render target's texture is freed with its target");
    return;
  }
  ReleaseGl(*texture);
  textures_.erase(tex);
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
  if (left == 0 && top == 0 && width == 0 && height == 0) {
    width = texture->width;
    height = texture->height;
  }
  if (left < 0 || top < 0 || width <= 0 || height <= 0 || width > texture->width - left ||
      height > texture->height - top) {
    log_.Writef("Texture_Lock: rectangle (%d, %d, %d x %d) outside the %d x %d texture", left, top, width,
                height, texture->width, texture->height);
    return nullptr;
  }
  if (texture->target && !ReadBack(*texture)) return nullptr;
  texture->locked = true;
  texture->lockReadonly = readonly;
  texture->lockLeft = left;
  texture->lockTop = top;
  texture->lockWidth = width;
  texture->lockHeight = height;
  return texture->pixels.data() + static_cast<size_t>(top) * static_cast<size_t>(texture->width) +
         static_cast<size_t>(left);
}

void TextureStore::Unlock(HTEXTURE tex) {
  if (!tex) return;
  std::lock_guard<std::mutex> lock(mutex_);
  Texture* texture = FindTexture(tex);
  if (!texture || !texture->locked) return;
  texture->locked = false;
  if (!texture->lockReadonly) {
    texture->dirty.Add(texture->lockLeft, texture->lockTop, texture->lockLeft + texture->lockWidth,
                       texture->lockTop + texture->lockHeight);
  } else if (texture->target) {
    texture->pixels = std::vector<uint32_t>();
  }
}

HTARGET TextureStore::CreateTarget(int width, int height, bool zbuffer) {
  if (!ValidSize(width, height)) {
    log_.Writef("Target_Create: bad size %d x %d", width, height);
    return 0;
  }
  std::lock_guard<std::mutex> lock(mutex_);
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
  renderThread_ = std::this_thread::get_id();
  GLint maxSide = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
  maxGlSide_ = maxSide > 0 ? maxSide : kMaxSide;
}

GLuint TextureStore::PrepareTexture(HTEXTURE tex) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!OnRenderThread()) return 0;
  Texture* texture = FindTexture(tex);
  if (!texture) return 0;
  if (texture->target) {
    auto it = targets_.find(texture->target);
    if (it == targets_.end() || !EnsureTargetGl(it->second, *texture)) return 0;
  }
  // A texture being written is drawn as it was; its new pixels go up once it is unlocked.
  if (!(texture->locked && !texture->lockReadonly)) Upload(*texture);
  return texture->gl;
}

void TextureStore::Upload(Texture& texture) {
  if (texture.gl && texture.dirty.Empty()) return;
  if (texture.width > maxGlSide_ || texture.height > maxGlSide_) {
    if (!texture.gl)
      log_.Writef("Texture: %d x %d is larger than this display can draw", texture.width, texture.height);
    texture.dirty = DirtyRect();
    return;
  }
  const bool fresh = texture.gl == 0;
  if (fresh) glGenTextures(1, &texture.gl);
  glBindTexture(GL_TEXTURE_2D, texture.gl);
  if (fresh) {
    SetSampling();
    const bool havePixels = !texture.pixels.empty();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width, texture.height, 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, havePixels ? texture.pixels.data() : nullptr);
    texture.dirty = DirtyRect();
    return;
  }
  if (texture.pixels.empty()) {
    texture.dirty = DirtyRect();
    return;
  }
  const DirtyRect& d = texture.dirty;
  glPixelStorei(GL_UNPACK_ROW_LENGTH, texture.width);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, d.left);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, d.top);
  glTexSubImage2D(GL_TEXTURE_2D, 0, d.left, d.top, d.right - d.left, d.bottom - d.top, GL_BGRA,
                  GL_UNSIGNED_INT_8_8_8_8_REV, texture.pixels.data());
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  texture.dirty = DirtyRect();
  if (texture.target) texture.pixels = std::vector<uint32_t>();
}

bool TextureStore::EnsureTargetGl(Target& target, Texture& texture) {
  if (target.framebuffer) return true;
  if (texture.width > maxGlSide_ || texture.height > maxGlSide_) return false;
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
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | (target.zbuffer ? GL_DEPTH_BUFFER_BIT : 0));
  }
  gl_->BindFramebuffer(GL_FRAMEBUFFER, 0);
  texture.dirty = DirtyRect();
  if (!complete) {
    log_.Writef("Target: cannot make a %d x %d render target", target.width, target.height);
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
  if (!texture.dirty.Empty()) Upload(texture);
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
  if (texture.gl) releasedTextures_.push_back(texture.gl);
  texture.gl = 0;
}

void TextureStore::ReleaseGl(Target& target) {
  if (target.framebuffer) releasedFramebuffers_.push_back(target.framebuffer);
  if (target.depth) releasedRenderbuffers_.push_back(target.depth);
  target.framebuffer = 0;
  target.depth = 0;
}

void TextureStore::DeleteReleasedGl() {
  std::lock_guard<std::mutex> lock(mutex_);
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
    for (auto& entry : textures_) ReleaseGl(*entry.second);
    for (auto& entry : targets_) ReleaseGl(entry.second);
    textures_.clear();
    targets_.clear();
  }
  DeleteReleasedGl();
  std::lock_guard<std::mutex> lock(mutex_);
  releasedTextures_.clear();
  releasedFramebuffers_.clear();
  releasedRenderbuffers_.clear();
  gl_ = nullptr;
}
