/*
 * Composes matrices and colour transforms as display objects nest, and applies a colour transform
 * to one colour. In each composition the inner transform acts first and the outer one after it.
 */
#include <algorithm>
#include <cmath>

#include "platform/flash/swf_movie.h"

namespace swf {

Matrix Multiply(const Matrix& o, const Matrix& i) {
  Matrix m;
  // Each column of the inner matrix goes through the outer one; the inner translation is
  // transformed and the outer translation is then added.
  m.a = o.a * i.a + o.c * i.b;
  m.b = o.b * i.a + o.d * i.b;
  m.c = o.a * i.c + o.c * i.d;
  m.d = o.b * i.c + o.d * i.d;
  m.tx = o.a * i.tx + o.c * i.ty + o.tx;
  m.ty = o.b * i.tx + o.d * i.ty + o.ty;
  return m;
}

bool ColorTransform::IsIdentity() const {
  for (int k = 0; k < 4; ++k) {
    if (mul[k] != 1 || add[k] != 0) return false;
  }
  return true;
}

ColorTransform Combine(const ColorTransform& outer, const ColorTransform& inner) {
  ColorTransform t;
  for (int k = 0; k < 4; ++k) {
    t.mul[k] = inner.mul[k] * outer.mul[k];
    // Inner then outer gives (c * im + ia) * om + oa. An outer mul of 0.5 and add of 10 over an
    // inner mul of 2 and add of 20 gives mul 1 and add 20.
    t.add[k] = inner.add[k] * outer.mul[k] + outer.add[k];
  }
  return t;
}

namespace {

// Rounds to the nearest integer and clamps: 300.4 gives 255 and -3 gives 0.
uint8_t Channel(double value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

}  // namespace

Rgba Apply(const ColorTransform& t, const Rgba& c) {
  return Rgba{Channel(c.r * t.mul[0] + t.add[0]), Channel(c.g * t.mul[1] + t.add[1]),
              Channel(c.b * t.mul[2] + t.add[2]), Channel(c.a * t.mul[3] + t.add[3])};
}

}  // namespace swf
