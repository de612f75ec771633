#pragma once
// Extra calls of the real engine, beside the engine interface: frame capture for screenshots and tests,
// and the switches and counters that measurements use. They act on the engine instance that hgeCreate
// made; without one they do nothing and report failure.
//
// REEFCORE_CAPTURE=<file.png> in the environment at System_Initiate captures screen frame
// REEFCORE_CAPTURE_FRAME=<n> (1 when not given; 1 is the first frame presented) into that file. The frame
// may be a comma-separated list; a "%d" in the file name is replaced by each frame's number.

#include <cstdint>
#include <vector>

#include "platform/engine/reefcore.h"

// Writes the frame-th screen frame presented from now on (1 = the next one) to a PNG file.
bool Engine_CaptureFrame(const char* pngPath, int frame);

// While on, every presented screen frame is kept for Engine_GetLastFrame (off at start: reading a frame
// back costs time).
void Engine_KeepFrames(bool keep);

// ARGB pixels of the last kept frame, top row first. False when none has been kept.
bool Engine_GetLastFrame(std::vector<uint32_t>* pixels, int* width, int* height);

// Quads and lines are batched (on, the default) or drawn with one draw call each (off).
void Engine_SetBatching(bool on);

// A quad joins the last batch of its state even past batches of other states that it does not overlap
// (on, the default), or only the batch being collected (off).
void Engine_SetBatchReordering(bool on);

// Quads are cut down to the part of their texture whose alpha is above 0, and alpha-blended quads whose
// source alpha is 1 everywhere drawn without blending, and quads sampled only at texel centres drawn
// with nearest filtering (on, the default); or drawn as given (off).
void Engine_SetFillSaving(bool on);

// The OpenGL copy of a texture loaded from a file goes once the texture was not drawn for this many
// presented frames (1800 at start), to be read from its file again when next drawn.
void Engine_SetIdleTextureFrames(int frames);

struct EngineFrameStats {
  int drawCalls = 0;
  int quads = 0;
  // Of the quads, those that lay wholly off the surface and were not drawn.
  int culledQuads = 0;
  // Of the quads, those cut down to the part of their texture that shows, or not drawn as none does.
  int trimmedQuads = 0;
  // Of the quads, those alpha-blended with a source alpha of 1 all over, drawn without blending.
  int unblendedQuads = 0;
  // Of the quads, those whose every sample falls on a texel centre, drawn with nearest filtering.
  int nearestQuads = 0;
  int lines = 0;
  // Times the queued batches went out (each a vertex upload followed by their draw calls).
  int flushes = 0;
  // OpenGL copies of textures let go at this frame's end, unused for a while.
  int idleTexturesReleased = 0;
  // Pixels inside the quads drawn (after trimming, before clipping).
  double quadPixels = 0;
};

// What the last presented frame drew, render-target scenes included.
EngineFrameStats Engine_GetFrameStats();

// The effective volume (0-100) of a playing sound channel, or -1 when the channel does not play.
int Engine_GetChannelVolume(HCHANNEL channel);
