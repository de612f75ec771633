#pragma once
// Small movies for the control's tests, written with the content generator's writer.

#include <cstdint>
#include <vector>

#include "tools/contentgen/swf_writer.h"

namespace swftest {

// 40 x 30 pixels, 12 frames a second, three frames: a red square moving right on grey, a blue circle
// placed in frame 2 and removed in frame 3, and a stop in the last frame.
std::vector<uint8_t> ThreeFrameMovie(bool compressed);

// 64 x 64: a 4 x 4 lossless checker bitmap filling the left half and a JPEG stripe with an alpha
// gradient filling the right half; one frame.
std::vector<uint8_t> BitmapMovie();

// 64 x 64, transparent use: a sprite of two frames (a yellow square, then a green one) placed twice, the
// second half transparent through a colour transform; a linear gradient bar; a hairline frame.
std::vector<uint8_t> SpriteMovie();

// Dispatches the calling thread's messages (the movie control's frame timers) for a while.
void PumpMessagesFor(int milliseconds);

// The bytes of a header of version 10 for a 20 x 20 stage with the given file length (uncompressed).
std::vector<uint8_t> Header(uint32_t fileLength);

}  // namespace swftest
