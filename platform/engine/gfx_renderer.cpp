#include "platform/engine/gfx_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

void ColorComponents(uint32_t argb, GLfloat out[4]) {
  out[0] = static_cast<GLfloat>((argb >> 16) & 0xFF) / 255.0f;
  out[1] = static_cast<GLfloat>((argb >> 8) & 0xFF) / 255.0f;
  out[2] = static_cast<GLfloat>(argb & 0xFF) / 255.0f;
  out[3] = static_cast<GLfloat>((argb >> 24) & 0xFF) / 255.0f;
}

// Vertex colour multiplies the texel, or is added to it (alpha always multiplies).
void SetColorCombine(bool add) {
  if (!add) {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    return;
  }
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD);
  glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PRIMARY_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, GL_PRIMARY_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
}

constexpr int kBlendBits = BLEND_COLORADD | BLEND_ALPHABLEND | BLEND_ZWRITE;
// Beside the blend modes in a batch's state: alpha blending of a source whose alpha is 1, drawn with
// blending off.
constexpr int kWithoutBlending = 1 << 8;
// And: every sample at a texel centre, drawn with nearest filtering (the same texels, cheaper).
constexpr int kAtTexelCentres = 1 << 9;
constexpr double kNearestMinArea = 128 * 128;

bool OpaqueCorners(const hgeQuad& quad) {
  return std::all_of(std::begin(quad.v), std::end(quad.v), [](const hgeVertex& v) { return (v.col >> 24) == 0xFF; });
}

// Whether a quad samples only inside its texture (half a pixel beyond the edges still reads the edge
// pixels, as clamping does): only such a quad may draw from an atlas page.
bool InsideEdges(const hgeQuad& quad, const TextureStore::View& view) {
  const float marginU = 0.5f / static_cast<float>(view.width);
  const float marginV = 0.5f / static_cast<float>(view.height);
  for (const hgeVertex& v : quad.v) {
    if (!(v.tx >= -marginU && v.tx <= 1 + marginU && v.ty >= -marginV && v.ty <= 1 + marginV)) return false;
  }
  return true;
}

// Whether all corners lie beyond one edge of a width x height surface: such a quad covers no pixel.
bool OutsideSurface(const hgeQuad& quad, float width, float height) {
  bool left = true, right = true, above = true, below = true;
  for (const hgeVertex& v : quad.v) {
    left = left && v.x < 0;
    right = right && v.x > width;
    above = above && v.y < 0;
    below = below && v.y > height;
  }
  return left || right || above || below;
}

// The pixels inside a quad (its corners in order around it).
double QuadArea(const hgeQuad& quad) {
  const hgeVertex* v = quad.v;
  const double doubled = (static_cast<double>(v[2].x) - v[0].x) * (static_cast<double>(v[3].y) - v[1].y) -
                         (static_cast<double>(v[3].x) - v[1].x) * (static_cast<double>(v[2].y) - v[0].y);
  return std::fabs(doubled) / 2;
}

}  // namespace

void GfxRenderer::Attach(const GlApi* gl, int screenWidth, int screenHeight) {
  gl_ = gl;
  screenWidth_ = screenWidth;
  screenHeight_ = screenHeight;
  inScene_ = false;
  appliedBlend_ = -1;
  clipApplied_ = false;

  const uint32_t whitePixel = 0xFFFFFFFFu;
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &whitePixel);

  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_ALPHA_TEST);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glDepthFunc(GL_LEQUAL);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  if (gl_->BindSampler) {
    gl_->GenSamplers(1, &nearest_);
    gl_->SamplerParameteri(nearest_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_->SamplerParameteri(nearest_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl_->SamplerParameteri(nearest_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_->SamplerParameteri(nearest_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }

  // The vertices of a batch go up in one buffer and are drawn as quads: four vertices a quad, where
  // triangles take six, or an index list that costs the software rasteriser more than it saves.
  gl_->GenBuffers(1, &vertexBuffer_);
  gl_->BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // Offsets into the vertex buffer; hgeVertex's ARGB colour is BGRA in memory.
  glVertexPointer(3, GL_FLOAT, sizeof(hgeVertex), reinterpret_cast<const void*>(offsetof(hgeVertex, x)));
  glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(hgeVertex),
                 reinterpret_cast<const void*>(offsetof(hgeVertex, col)));
  glTexCoordPointer(2, GL_FLOAT, sizeof(hgeVertex), reinterpret_cast<const void*>(offsetof(hgeVertex, tx)));
}

void GfxRenderer::Detach() {
  if (gl_) {
    glDeleteTextures(1, &white_);
    gl_->DeleteBuffers(1, &vertexBuffer_);
    if (nearest_) gl_->DeleteSamplers(1, &nearest_);
  }
  white_ = vertexBuffer_ = nearest_ = 0;
  gl_ = nullptr;
  inScene_ = false;
  queue_.Clear();
}

bool GfxRenderer::CanDraw(const char* operation) {
  if (inScene_ && gl_) return true;
  if (!warnedOutsideScene_) {
    log_.Writef("%s: outside a scene, ignored", operation);
    warnedOutsideScene_ = true;
  }
  return false;
}

bool GfxRenderer::BeginScene(HTARGET target) {
  if (!gl_) {
    log_.Write("Gfx_BeginScene: the engine is not initiated");
    return false;
  }
  if (inScene_) {
    log_.Write("Gfx_BeginScene: a scene is already begun");
    return false;
  }
  textures_.DeleteReleasedGl();
  if (target) {
    TextureStore::TargetInfo info{};
    if (!textures_.PrepareTarget(target, &info)) {
      log_.Write("Gfx_BeginScene: unknown render target");
      return false;
    }
    gl_->BindFramebuffer(GL_FRAMEBUFFER, info.framebuffer);
    width_ = info.width;
    height_ = info.height;
    zbuffer_ = info.zbuffer;
    onTarget_ = true;
  } else {
    gl_->BindFramebuffer(GL_FRAMEBUFFER, 0);
    width_ = screenWidth_;
    height_ = screenHeight_;
    zbuffer_ = false;
    onTarget_ = false;
  }
  glViewport(0, 0, width_, height_);
  if (zbuffer_) {
    glEnable(GL_DEPTH_TEST);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  appliedBlend_ = -1;
  clipApplied_ = false;
  clip_ = BatchQueue::Clip();
  std::fill(std::begin(transform_), std::end(transform_), 0.0f);
  ApplyProjection();
  ApplyClipping(clip_);
  ApplyTransform();
  inScene_ = true;
  return true;
}

bool GfxRenderer::EndScene() {
  if (!inScene_ || !gl_) return false;
  Flush();
  inScene_ = false;
  if (onTarget_) {
    gl_->BindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
  }
  return true;
}

void GfxRenderer::ApplyProjection() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // A target's row 0 is its texture's row 0, which a texture coordinate of 0 reads; the screen's row 0
  // is its top row.
  if (onTarget_) {
    glOrtho(0, width_, 0, height_, 0, -1);
  } else {
    glOrtho(0, width_, height_, 0, 0, -1);
  }
  glMatrixMode(GL_MODELVIEW);
}

void GfxRenderer::Clear(uint32_t color) {
  if (!CanDraw("Gfx_Clear")) return;
  Flush();
  ApplyClipping(clip_);
  GLfloat c[4];
  ColorComponents(color, c);
  glClearColor(c[0], c[1], c[2], c[3]);
  GLbitfield mask = GL_COLOR_BUFFER_BIT;
  if (zbuffer_) {
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    mask |= GL_DEPTH_BUFFER_BIT;
    appliedBlend_ = -1;
  }
  glClear(mask);
}

void GfxRenderer::RenderQuad(const hgeQuad& quad) {
  if (!CanDraw("Gfx_RenderQuad")) return;
  ++stats_.quads;
  // Off the surface, it would cost a draw call where its texture breaks a batch, and draw nothing.
  if (!TransformActive() && OutsideSurface(quad, static_cast<float>(width_), static_cast<float>(height_))) {
    ++stats_.culledQuads;
    return;
  }
  int blend = quad.blend & kBlendBits;
  const TextureStore::View* view = quad.tex ? ViewOf(quad.tex) : nullptr;
  if (quad.tex && !view) {
    if (quad.tex != lastBadTexture_) {
      log_.Writef("Gfx_RenderQuad: unknown texture %lu, not drawn", static_cast<unsigned long>(quad.tex));
      lastBadTexture_ = quad.tex;
    }
    return;
  }
  hgeQuad part;
  const hgeQuad* drawn = fillSaving_ ? Saved(quad, view, &blend, &part) : &quad;
  if (!drawn) return;
  const double area = QuadArea(*drawn);
  if (fillSaving_) blend |= Sampling(*drawn, area, view);
  stats_.quadPixels += area;
  if (!view || !view->inAtlas || !InsideEdges(*drawn, *view)) {
    std::copy_n(drawn->v, 4, Append({BatchQueue::Primitive::kQuads, quad.tex, blend}, drawn->v, 4));
  } else {
    hgeVertex* out = Append({BatchQueue::Primitive::kQuads, view->source, blend}, drawn->v, 4);
    for (int i = 0; i < 4; ++i) {
      out[i] = drawn->v[i];
      out[i].tx = view->u0 + drawn->v[i].tx * view->uScale;
      out[i].ty = view->v0 + drawn->v[i].ty * view->vScale;
    }
  }
  if (!batching_) Flush();
}

const hgeQuad* GfxRenderer::Saved(const hgeQuad& quad, const TextureStore::View* view, int* blend,
                                  hgeQuad* part) {
  QuadTrim trim;
  // Under a depth buffer, a quad that writes depth does so for its transparent texels too.
  const bool mayTrim =
      view && !(zbuffer_ && (*blend & BLEND_ZWRITE)) && trim.Take(quad, view->width, view->height);
  const bool mayBeOpaque = (*blend & BLEND_ALPHABLEND) && OpaqueCorners(quad);
  if (!mayTrim && !mayBeOpaque) return &quad;
  TexelRect visible;
  bool opaque = true;  // the white of no texture
  if (view && !textures_.AlphaOf(quad.tex, mayTrim ? &trim.Sampled() : nullptr, &visible, &opaque)) return &quad;
  // A source alpha of 1 everywhere: blending writes the source, and the rasteriser need not read the
  // destination.
  if (mayBeOpaque && opaque) {
    *blend |= kWithoutBlending;
    ++stats_.unblendedQuads;
  }
  if (!mayTrim) return &quad;
  switch (trim.CutTo(visible, part)) {
    case QuadTrim::Cut::kWhole:
      return &quad;
    case QuadTrim::Cut::kPart:
      ++stats_.trimmedQuads;
      return part;
    case QuadTrim::Cut::kNothing:
      break;
  }
  ++stats_.trimmedQuads;
  return nullptr;
}

int GfxRenderer::Sampling(const hgeQuad& quad, double area, const TextureStore::View* view) {
  // A small quad saves the rasteriser little, and a state of its own may cost it a draw call.
  if (!nearest_ || !view || TransformActive() || area < kNearestMinArea ||
      !SamplesTexelCentres(quad, view->width, view->height)) {
    return 0;
  }
  ++stats_.nearestQuads;
  return kAtTexelCentres;
}

void GfxRenderer::RenderLine(float x1, float y1, float x2, float y2, uint32_t color, float z) {
  if (!CanDraw("Gfx_RenderLine")) return;
  // Through the centres of the pixels that integer coordinates name.
  const hgeVertex line[2] = {{x1 + 0.5f, y1 + 0.5f, z, color, 0, 0}, {x2 + 0.5f, y2 + 0.5f, z, color, 0, 0}};
  const BatchQueue::Key key{BatchQueue::Primitive::kLines, 0, BLEND_DEFAULT};
  std::copy_n(line, 2, Append(key, line, 2));
  ++stats_.lines;
  if (!batching_) Flush();
}

const TextureStore::View* GfxRenderer::ViewOf(HTEXTURE tex) {
  const uint64_t generation = textures_.Generation();
  CachedView& entry = viewCache_[tex % kViewCacheSize];
  if (entry.tex == tex && entry.generation == generation) return &entry.view;
  if (!textures_.Resolve(tex, &entry.view)) {
    entry.tex = 0;
    return nullptr;
  }
  entry.tex = tex;
  entry.generation = generation;
  return &entry.view;
}

hgeVertex* GfxRenderer::Append(const BatchQueue::Key& state, const hgeVertex* corners, size_t count) {
  const BatchQueue::Box box = BatchQueue::BoxOf(corners, count);
  // Under a transform a line's width is not the box's margin: nothing moves then.
  const bool mayMove = reordering_ && transform_[5] == 0.0f && transform_[6] == 0.0f;
  BatchQueue::Key key = state;
  // Clipping takes no pixel from a primitive that lies inside the rectangle: where it may move, it may
  // then join unclipped batches too (a name drawn inside its field).
  if (!(mayMove && BatchQueue::WithinClip(box, clip_, state.primitive))) key.clip = clip_;
  if (hgeVertex* out = queue_.Add(key, box, count, mayMove, corners)) return out;
  Flush();
  return queue_.Add(key, box, count, mayMove, corners);
}

GLuint GfxRenderer::TextureOf(uintptr_t source) {
  if (!source) return white_;
  const GLuint texture = textures_.PrepareTexture(source);
  if (!texture && source != lastBadTexture_) {
    log_.Writef("Gfx_RenderQuad: texture %lu cannot be drawn", static_cast<unsigned long>(source));
    lastBadTexture_ = source;
  }
  return texture;
}

void GfxRenderer::Flush() {
  if (queue_.Empty()) return;
  ++stats_.flushes;
  Upload();
  size_t first = 0;
  for (size_t i = 0; i < queue_.Size(); ++i) {
    const BatchQueue::Batch& batch = queue_[i];
    const size_t count = batch.vertexCount;
    if (const GLuint texture = TextureOf(batch.key.source)) {
      glBindTexture(GL_TEXTURE_2D, texture);
      ApplyDrawState(batch.key.blend);
      ApplyClipping(batch.key.clip);
      glDrawArrays(batch.key.primitive == BatchQueue::Primitive::kQuads ? GL_QUADS : GL_LINES,
                   static_cast<GLint>(first), static_cast<GLsizei>(count));
      ++stats_.drawCalls;
    }
    first += count;
  }
  queue_.Clear();
}

// The batches one after the other in one buffer, each copied once, straight from where it was queued.
void GfxRenderer::Upload() {
  if (queue_.Size() == 1) {
    gl_->BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(queue_[0].vertexCount * sizeof(hgeVertex)),
                    queue_[0].Vertices(), GL_STREAM_DRAW);
    return;
  }
  gl_->BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(queue_.VertexCount() * sizeof(hgeVertex)), nullptr,
                  GL_STREAM_DRAW);
  size_t offset = 0;
  for (size_t i = 0; i < queue_.Size(); ++i) {
    const size_t bytes = queue_[i].vertexCount * sizeof(hgeVertex);
    gl_->BufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes),
                       queue_[i].Vertices());
    offset += bytes;
  }
}

// The blend mode and the renderer's own bits beside it (blending off, nearest filtering).
void GfxRenderer::ApplyDrawState(int blend) {
  const int changed = appliedBlend_ < 0 ? ~0 : (blend ^ appliedBlend_);
  if (changed & BLEND_COLORADD) SetColorCombine(blend & BLEND_COLORADD);
  if (changed & BLEND_ALPHABLEND) {
    glBlendFunc(GL_SRC_ALPHA, (blend & BLEND_ALPHABLEND) ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
  }
  if (changed & BLEND_ZWRITE) glDepthMask((blend & BLEND_ZWRITE) ? GL_TRUE : GL_FALSE);
  if ((changed & kAtTexelCentres) && nearest_) gl_->BindSampler(0, (blend & kAtTexelCentres) ? nearest_ : 0);
  if (changed & kWithoutBlending) {
    if (blend & kWithoutBlending) {
      glDisable(GL_BLEND);
    } else {
      glEnable(GL_BLEND);
    }
  }
  appliedBlend_ = blend;
}

// The rectangle goes with the quads queued from now on (see Flush), so that no batch ends here.
void GfxRenderer::SetClipping(int x, int y, int w, int h) {
  if (!CanDraw("Gfx_SetClipping")) return;
  clip_ = BatchQueue::Clip();
  if (w == 0 && h == 0 && x == 0 && y == 0) return;
  // Kept inside the surface; a rectangle that lies outside it leaves nothing to draw on.
  const long left = std::max<long>(0, x);
  const long top = std::max<long>(0, y);
  const long right = std::min<long>(width_, static_cast<long>(x) + std::max(0, w));
  const long bottom = std::min<long>(height_, static_cast<long>(y) + std::max(0, h));
  clip_.on = true;
  clip_.x = static_cast<int>(left);
  clip_.y = static_cast<int>(top);
  clip_.w = static_cast<int>(std::max<long>(0, right - left));
  clip_.h = static_cast<int>(std::max<long>(0, bottom - top));
}

void GfxRenderer::ApplyClipping(const BatchQueue::Clip& clip) {
  if (clipApplied_ && clip == appliedClip_) return;
  if (!clip.on) {
    glDisable(GL_SCISSOR_TEST);
  } else {
    if (!clipApplied_ || !appliedClip_.on) glEnable(GL_SCISSOR_TEST);
    glScissor(clip.x, onTarget_ ? clip.y : height_ - (clip.y + clip.h), clip.w, clip.h);
  }
  appliedClip_ = clip;
  clipApplied_ = true;
}

void GfxRenderer::SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale) {
  if (!CanDraw("Gfx_SetTransform")) return;
  Flush();
  const float values[7] = {x, y, dx, dy, rot, hscale, vscale};
  std::copy(std::begin(values), std::end(values), std::begin(transform_));
  ApplyTransform();
}

void GfxRenderer::ApplyTransform() {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const float x = transform_[0], y = transform_[1], dx = transform_[2], dy = transform_[3];
  const float rot = transform_[4], hscale = transform_[5], vscale = transform_[6];
  if (!TransformActive()) return;
  glTranslatef(x + dx, y + dy, 0);
  if (rot != 0.0f) glRotatef(rot * 180.0f / static_cast<float>(M_PI), 0, 0, 1);
  glScalef(hscale, vscale, 1);
  glTranslatef(-x, -y, 0);
}

EngineFrameStats GfxRenderer::TakeStats() {
  const EngineFrameStats stats = stats_;
  stats_ = EngineFrameStats();
  return stats;
}

void GfxRenderer::ReadScreen(std::vector<uint32_t>* pixels) {
  const size_t w = static_cast<size_t>(screenWidth_);
  const size_t h = static_cast<size_t>(screenHeight_);
  pixels->resize(w * h);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, screenWidth_, screenHeight_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels->data());
  // OpenGL's rows come bottom up; turned in place.
  for (size_t row = 0; row < h / 2; ++row) {
    uint32_t* top = pixels->data() + row * w;
    std::swap_ranges(top, top + w, pixels->data() + (h - 1 - row) * w);
  }
  // The screen shows no alpha.
  for (uint32_t& pixel : *pixels) pixel |= 0xFF000000u;
}
