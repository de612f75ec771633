/*
 * Fetches OpenGL entry points by name from the current context through SDL. Load reports false
 * when any required pointer is missing, while fences and samplers are optional groups, each marked
 * absent by one null pointer.
 */
#include "platform/engine/gl_api.h"

#include <SDL2/SDL_video.h>

namespace {

template <typename T>
bool Fetch(T* slot, const char* name) {
  *slot = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
  return *slot != nullptr;
}

}  // namespace

bool GlApi::Load() {
  // ok &= keeps fetching after a failure, so every name that resolves is still set.
  bool ok = true;
  ok &= Fetch(&GenFramebuffers, "glGenFramebuffers");
  ok &= Fetch(&DeleteFramebuffers, "glDeleteFramebuffers");
  ok &= Fetch(&BindFramebuffer, "glBindFramebuffer");
  ok &= Fetch(&FramebufferTexture2D, "glFramebufferTexture2D");
  ok &= Fetch(&CheckFramebufferStatus, "glCheckFramebufferStatus");
  ok &= Fetch(&GenRenderbuffers, "glGenRenderbuffers");
  ok &= Fetch(&DeleteRenderbuffers, "glDeleteRenderbuffers");
  ok &= Fetch(&BindRenderbuffer, "glBindRenderbuffer");
  ok &= Fetch(&RenderbufferStorage, "glRenderbufferStorage");
  ok &= Fetch(&FramebufferRenderbuffer, "glFramebufferRenderbuffer");
  ok &= Fetch(&GenBuffers, "glGenBuffers");
  ok &= Fetch(&DeleteBuffers, "glDeleteBuffers");
  ok &= Fetch(&BindBuffer, "glBindBuffer");
  ok &= Fetch(&BufferData, "glBufferData");
  ok &= Fetch(&BufferSubData, "glBufferSubData");
  // The fence group counts only as a whole: FenceSync null marks it absent, whatever the other two
  // hold.
  if (!(Fetch(&FenceSync, "glFenceSync") && Fetch(&ClientWaitSync, "glClientWaitSync") &&
        Fetch(&DeleteSync, "glDeleteSync")))
    FenceSync = nullptr;
  // Samplers also need the extension; BindSampler null marks them absent, and neither optional
  // group changes the result.
  if (!(SDL_GL_ExtensionSupported("GL_ARB_sampler_objects") && Fetch(&GenSamplers, "glGenSamplers") &&
        Fetch(&DeleteSamplers, "glDeleteSamplers") && Fetch(&BindSampler, "glBindSampler") &&
        Fetch(&SamplerParameteri, "glSamplerParameteri")))
    BindSampler = nullptr;
  return ok;
}
