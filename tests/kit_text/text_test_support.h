#pragma once
// What the text tests share: the system font file as the game names it, quads as drawn glyphs.

#include <string>
#include <vector>

#include "platform/engine/reefcore.h"
#include "platform/win/win_file.h"
#include "tests/support/fake_engine.h"

namespace text_test {

// The Windows folder's "\fonts\SIMSUN.TTC", as GameRoom builds it.
inline std::string SystemFontFile() {
  char windows[260] = {};
  UINT length = GetWindowsDirectoryA(windows, sizeof(windows));
  return std::string(windows, length < sizeof(windows) ? length : 0) + "\\fonts\\SIMSUN.TTC";
}

// A drawn glyph: the top-left corner and size of its quad, its texture and the colour of vertex 0.
struct DrawnGlyph {
  float x, y, w, h;
  HTEXTURE tex;
  uint32_t color;
};

inline std::vector<DrawnGlyph> DrawnGlyphs() {
  std::vector<DrawnGlyph> glyphs;
  for (const hgeQuad& q : FakeEngine::Get().Quads()) {
    glyphs.push_back({q.v[0].x, q.v[0].y, q.v[2].x - q.v[0].x, q.v[2].y - q.v[0].y, q.tex, q.v[0].col});
  }
  return glyphs;
}

}  // namespace text_test
