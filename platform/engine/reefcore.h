#pragma once
// reefcore: the engine interface. Every class that draws, plays sound or reads input obtains it with
// hgeCreate(HGE_VERSION) and gives it back with Release(). Keys and mouse buttons are Windows
// virtual-key codes (reefcore_keys.h).

#include <cstdint>

#include "platform/engine/reefcore_keys.h"
#include "platform/win/wintypes.h"

#define HGE_VERSION 0x180

// Handles are pointer-sized: they may hold pointers.
typedef uintptr_t HTEXTURE;
typedef uintptr_t HTARGET;
typedef uintptr_t HEFFECT;
typedef uintptr_t HMUSIC;
typedef uintptr_t HSTREAM;
typedef uintptr_t HCHANNEL;

// Blend mode bits of a quad.
enum {
  BLEND_COLORMUL = 0,  // bit 0 clear: vertex colour multiplies the texel
  BLEND_COLORADD = 1,  // bit 0 set: vertex colour is added to the texel
  BLEND_ALPHAADD = 0,  // bit 1 clear: additive blending
  BLEND_ALPHABLEND = 2,  // bit 1 set: alpha blending
  BLEND_NOZWRITE = 0,
  BLEND_ZWRITE = 4,  // bit 2 set: the quad writes the depth buffer
  BLEND_DEFAULT = BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_NOZWRITE,
  BLEND_DEFAULT_Z = BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_ZWRITE,
};

enum hgeBoolState {
  HGE_WINDOWED = 1,
  HGE_USESOUND = 4,
  HGE_DONTSUSPEND = 5,
  HGE_HIDEMOUSE = 6,
  HGE_SHOWSPLASH = 7,
  // State 8, beyond the classic set: while on, files whose names end ".packet" are decoded from their
  // stored (scrambled) form by the engine's loaders; while off they are read as raw bytes.
  HGE_PACKETFILES = 8,
};

enum hgeFuncState {
  HGE_FRAMEFUNC = 20,
  HGE_RENDERFUNC = 21,
  HGE_EXITFUNC = 22,
};

enum hgeHwndState {
  HGE_HWND = 30,
};

enum hgeIntState {
  HGE_SCREENWIDTH = 40,
  HGE_SCREENHEIGHT = 41,
  HGE_SCREENBPP = 42,
  HGE_FXVOLUME = 43,
  HGE_MUSVOLUME = 44,
  HGE_STREAMVOLUME = 45,
  HGE_FPS = 46,
  HGE_ICON = 47,  // an integer icon resource id
};

enum hgeStringState {
  HGE_TITLE = 60,
  HGE_LOGFILE = 61,
};

typedef bool (*hgeCallback)();

// Frame limiter value that means "no limit".
#define HGEFPS_UNLIMITED 0

struct hgeVertex {
  float x, y;  // screen position
  float z;     // 0..1
  uint32_t col;  // ARGB
  float tx, ty;  // texture coordinates
};

// Corners in the order top-left, top-right, bottom-right, bottom-left.
struct hgeQuad {
  hgeVertex v[4];
  HTEXTURE tex;
  int blend;
};

// Input events, as the GUI back end reads them.
enum {
  INPUT_KEYDOWN = 1,
  INPUT_KEYUP = 2,
  INPUT_MBUTTONDOWN = 3,
  INPUT_MBUTTONUP = 4,
  INPUT_MOUSEMOVE = 5,
  INPUT_MOUSEWHEEL = 6,
};

enum {
  HGEINP_SHIFT = 1,
  HGEINP_CTRL = 2,
  HGEINP_ALT = 4,
  HGEINP_CAPSLOCK = 8,
  HGEINP_SCROLLLOCK = 16,
  HGEINP_NUMLOCK = 32,
  HGEINP_REPEAT = 64,
};

struct hgeInputEvent {
  int type;   // INPUT_*
  int key;    // virtual-key code (mouse buttons: HGEK_LBUTTON, HGEK_RBUTTON, HGEK_MBUTTON)
  int flags;  // HGEINP_*
  int chr;    // character code of the key, 0 when none (ASCII or code page 936 lead-trail word)
  int wheel;  // wheel steps
  float x, y;  // mouse position
};

class HGE {
 public:
  virtual void Release() = 0;

  virtual bool System_Initiate() = 0;
  virtual void System_Shutdown() = 0;
  virtual bool System_Start() = 0;
  virtual const char* System_GetErrorMessage() = 0;
  virtual void System_Log(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;

  virtual void System_SetState(hgeBoolState state, bool value) = 0;
  virtual void System_SetState(hgeFuncState state, hgeCallback value) = 0;
  virtual void System_SetState(hgeIntState state, int value) = 0;
  virtual void System_SetState(hgeStringState state, const char* value) = 0;
  virtual bool System_GetState(hgeBoolState state) = 0;
  virtual hgeCallback System_GetState(hgeFuncState state) = 0;
  virtual HWND System_GetState(hgeHwndState state) = 0;
  virtual int System_GetState(hgeIntState state) = 0;
  virtual const char* System_GetState(hgeStringState state) = 0;

  // Whole file, or null. The caller frees it with Resource_Free.
  virtual void* Resource_Load(const char* filename, uint32_t* size = nullptr) = 0;
  virtual void Resource_Free(void* res) = 0;

  virtual float Timer_GetDelta() = 0;
  virtual int Timer_GetFPS() = 0;

  virtual float Random_Float(float min, float max) = 0;

  virtual void Input_GetMousePos(float* x, float* y) = 0;
  virtual int Input_GetMouseWheel() = 0;
  virtual bool Input_KeyDown(int key) = 0;  // went down in this frame
  virtual bool Input_KeyUp(int key) = 0;    // went up in this frame
  virtual bool Input_GetKeyState(int key) = 0;  // held now, or went down in this frame
  virtual bool Input_GetEvent(hgeInputEvent* event) = 0;

  virtual bool Gfx_BeginScene(HTARGET target = 0) = 0;
  virtual void Gfx_EndScene() = 0;
  virtual void Gfx_Clear(uint32_t color) = 0;
  virtual void Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32_t color = 0xFFFFFFFF,
                              float z = 0.5f) = 0;
  virtual void Gfx_RenderQuad(const hgeQuad* quad) = 0;
  // All zero: no clipping (the whole screen or render target).
  virtual void Gfx_SetClipping(int x = 0, int y = 0, int w = 0, int h = 0) = 0;
  // All zero: identity. Otherwise: translate by (-x, -y), scale, rotate, then translate by (x + dx, y + dy).
  virtual void Gfx_SetTransform(float x = 0, float y = 0, float dx = 0, float dy = 0, float rot = 0,
                                float hscale = 0, float vscale = 0) = 0;

  virtual HTARGET Target_Create(int width, int height, bool zbuffer) = 0;
  virtual void Target_Free(HTARGET target) = 0;
  virtual HTEXTURE Target_GetTexture(HTARGET target) = 0;

  virtual HTEXTURE Texture_Create(int width, int height) = 0;
  // A file name (size 0) or a memory block of size bytes holding an image file.
  virtual HTEXTURE Texture_Load(const char* filename, uint32_t size = 0, bool mipmap = false) = 0;
  virtual void Texture_Free(HTEXTURE tex) = 0;
  virtual int Texture_GetWidth(HTEXTURE tex, bool original = false) = 0;
  virtual int Texture_GetHeight(HTEXTURE tex, bool original = false) = 0;
  // ARGB pixels, rows Texture_GetWidth(tex) pixels apart, starting at (left, top); all four zero locks
  // the whole texture. Null on failure.
  virtual uint32_t* Texture_Lock(HTEXTURE tex, bool readonly = true, int left = 0, int top = 0,
                                 int width = 0, int height = 0) = 0;
  virtual void Texture_Unlock(HTEXTURE tex) = 0;

  virtual HEFFECT Effect_Load(const char* filename, uint32_t size = 0) = 0;
  virtual void Effect_Free(HEFFECT eff) = 0;
  virtual HCHANNEL Effect_Play(HEFFECT eff) = 0;

  virtual HMUSIC Music_Load(const char* filename, uint32_t size = 0) = 0;
  virtual void Music_Free(HMUSIC mus) = 0;
  virtual void Music_SetAmplification(HMUSIC music, int ampl) = 0;

  virtual HSTREAM Stream_Load(const char* filename, uint32_t size = 0) = 0;
  virtual void Stream_Free(HSTREAM stream) = 0;
  virtual HCHANNEL Stream_Play(HSTREAM stream, bool loop, int volume = 100) = 0;

  virtual void Channel_StopAll() = 0;

 protected:
  virtual ~HGE() = default;
};

// The engine interface, reference-counted; the last Release destroys the engine.
extern "C" HGE* hgeCreate(int version);
