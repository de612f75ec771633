/*
 * Paints the pet's face on a square Canvas. It draws the same body, cheeks and eyes that PetMovie
 * defines, in the movie's face units, then scales by size over 108 and centres the result with an
 * Affine.
 */
#include "tools/contentgen/icon_painter.h"

namespace {

// The movie's face, in its own units: a body 104 x 92 about the centre.
constexpr float kFaceWidth = 108;

// The movie's smile is a curve from (-10, 18) that dips to y 23 at its middle. Here it is two
// 3-unit strokes meeting at (0, 24).
Path Smile() {
  Path smile;
  smile.Line(-10, 18, 0, 24, 3);
  smile.Line(0, 24, 10, 18, 3);
  return smile;
}

}  // namespace

Canvas PetIcon(int size) {
  Canvas icon(size, size);
  // k maps face units to pixels. Size 32 gives k of about 0.296, so the 104-unit-wide body is
  // about 30.8 pixels, with 2 units of margin on each side.
  const float k = static_cast<float>(size) / kFaceWidth;
  const Affine at = Affine::Translate(size / 2.0f, size / 2.0f + k * 2) * Affine::Scale(k, k);
  Path body;
  body.Ellipse(0, 0, 52, 46);
  icon.Fill(body.Transformed(at), RadialGradient(at.Apply({-12, -16}), 70 * k, Rgba::Hex(0xFFFFE696),
                                                 Rgba::Hex(0xFFE68C28)));
  Path outline;
  outline.Ellipse(0, 0, 52, 46);
  outline.Ellipse(0, 0, 48, 42, true);
  icon.Fill(outline.Transformed(at), Rgba::Hex(0xFF7A3C0A));
  for (float side : {-1.0f, 1.0f}) {
    Path cheek;
    cheek.Ellipse(28 * side, 12, 9, 6);
    icon.Fill(cheek.Transformed(at), Rgba::Hex(0xA0FF9696));
    Path eye;
    eye.Ellipse(18 * side, -6, 7, 9);
    icon.Fill(eye.Transformed(at), Rgba::Hex(0xFF281E14));
  }
  icon.Fill(Smile().Transformed(at), Rgba::Hex(0xFF783C0A));
  return icon;
}
