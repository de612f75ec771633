#pragma once
// Quads cut down to the part of their texture that shows. A texel of alpha 0 changes no pixel in any
// blend mode (the source factor is the source alpha, which the texel's alpha multiplies), so the
// rasteriser need not visit the pixels whose filter taps read only such texels. A quad is cut only where
// the part draws what the whole draws there: a parallelogram (its attributes interpolate affinely) of
// one colour and one depth, showing an axis-aligned rectangle of its texture, inside the texture's edges.
// (The rasteriser interpolates from the part's corners: a texture coordinate may round differently in
// its last bit, which moves a filter weight by 1/256, a colour channel by one level at most.)

#include "platform/engine/alpha_tiles.h"
#include "platform/engine/reefcore.h"

class QuadTrim {
 public:
  enum class Cut { kWhole, kPart, kNothing };

  // Takes a quad of a width x height texture apart; false when it may not be cut.
  bool Take(const hgeQuad& quad, int width, int height);
  // The texels the quad may read through linear filtering.
  const TexelRect& Sampled() const { return sampled_; }
  // The quad cut down to the pixels whose filter taps may reach `visible`, the rectangle inside
  // Sampled() that holds every texel whose alpha is above 0.
  Cut CutTo(const TexelRect& visible, hgeQuad* part) const;

 private:
  // A texture axis along one edge of the quad: texel coordinate `from` at the edge's start, `to` at
  // its end (in texels; from > to for a mirrored sprite).
  struct Axis {
    double from, to;
    double Low() const { return from < to ? from : to; }
    double High() const { return from < to ? to : from; }
    // The part [low, high] of the axis (in texels) as parameters along the edge, in order.
    void Params(double low, double high, double* first, double* last) const;
  };

  const hgeQuad* quad_ = nullptr;
  bool uAlongFirstEdge_ = true;  // u runs from corner 0 to 1 (and v from 0 to 3), or the other way
  Axis u_{}, v_{};
  TexelRect sampled_;
};

// Whether every pixel centre inside the quad samples its width x height texture at a texel centre: an
// axis-aligned quad showing its texture one texel per pixel (mirrored or not), placed on whole texels.
// Linear filtering then reads one texel a sample with a weight of 1, as nearest filtering does, at a
// fraction of the rasteriser's cost.
bool SamplesTexelCentres(const hgeQuad& quad, int width, int height);
