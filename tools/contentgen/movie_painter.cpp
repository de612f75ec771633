/*
 * Builds the loading movie and the pet movie as SWF byte vectors through swfw::SwfWriter. Each
 * shape is built with ShapeBuilder, defined to get an id and placed at a depth; after that the
 * depth is moved, or removed and placed again, each frame before ShowFrame. A sprite is opened
 * with BeginSprite and closed with EndSprite before the main timeline continues. Finish returns
 * the bytes.
 */
#include "tools/contentgen/movie_painter.h"

#include <cmath>

#include "tools/contentgen/swf_writer.h"

using swfw::Color;
using swfw::ColorShift;
using swfw::ShapeBuilder;
using swfw::SwfWriter;
using swfw::Transform;

namespace {

constexpr int kStageWidth = 1366;
constexpr int kStageHeight = 768;
constexpr int kLoadingFrames = 72;
constexpr int kPetSize = 165;
constexpr int kPetFrames = 24;

// A tile of gently moving water: bands of blue with lighter crests, premultiplied and opaque.
std::vector<uint32_t> WaterTile(int size) {
  // Pixels are packed as 0xAARRGGBB with alpha always 0xFF. The channel maxima (80, 180 and 235)
  // stay below 256.
  std::vector<uint32_t> pixels(static_cast<size_t>(size) * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Two full waves fit across each row (the factor 2 after 2*pi/size), so the left and right
      // tile edges meet. The term 7*sin(0.19y) shifts each row sideways to bend the bands.
      const double wave = std::sin((x + 7 * std::sin(y * 0.19)) * 2 * M_PI / size * 2) * 0.5 + 0.5;
      // The sixth power keeps the crests narrow: wave 0.5 gives only 0.016, while wave 1 gives 1.
      const double crest = std::pow(wave, 6);
      const int r = static_cast<int>(20 + 60 * crest), g = static_cast<int>(70 + 90 * crest + 20 * wave);
      const int b = static_cast<int>(130 + 80 * crest + 25 * wave);
      pixels[static_cast<size_t>(y) * size + x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
  }
  return pixels;
}

uint16_t Cloud(SwfWriter& movie) {
  ShapeBuilder cloud;
  const int fill = cloud.AddSolidFill(Color{255, 255, 255, 200});
  cloud.Ellipse(fill, 0, 0, 90, 34);
  cloud.Ellipse(fill, -50, 10, 55, 26);
  cloud.Ellipse(fill, 55, 8, 60, 28);
  cloud.Ellipse(fill, 10, -22, 50, 30);
  return movie.DefineShape(cloud);
}

uint16_t Plane(SwfWriter& movie, Color body) {
  ShapeBuilder plane;
  const int hull = plane.AddSolidFill(body);
  // Each wing channel is half the body channel; for example, body {230, 90, 60} gives wings {115,
  // 45, 30}.
  const int wing = plane.AddSolidFill(Color{static_cast<uint8_t>(body.r / 2), static_cast<uint8_t>(body.g / 2),
                                             static_cast<uint8_t>(body.b / 2)});
  plane.Ellipse(hull, 0, 0, 46, 9);
  // Fill 1 switches from the hull to the wing fill for the two closed outlines that follow. The
  // wings span x -22 to 16 and the tail spans x -50 to -30.
  plane.SetFill1(wing);
  plane.MoveTo(-6, 0);
  plane.LineTo(-22, -34);
  plane.LineTo(-10, -34);
  plane.LineTo(16, 0);
  plane.LineTo(-10, 34);
  plane.LineTo(-22, 34);
  plane.LineTo(-6, 0);
  plane.MoveTo(-40, 0);
  plane.LineTo(-50, -14);
  plane.LineTo(-42, -14);
  plane.LineTo(-30, 0);
  plane.LineTo(-42, 14);
  plane.LineTo(-50, 14);
  plane.LineTo(-40, 0);
  return movie.DefineShape(plane);
}

// A sprite whose propeller-like glow pulses: the plane with a blinking light.
uint16_t FlyingPlane(SwfWriter& movie, uint16_t plane) {
  ShapeBuilder light;
  light.Ellipse(light.AddRadialGradient(Color{255, 255, 180, 255}, Color{255, 200, 60, 0}, 0, 0, 14), 0, 0, 14, 14);
  const uint16_t lightId = movie.DefineShape(light);
  const uint16_t sprite = movie.BeginSprite();
  movie.Place(1, plane, Transform{});
  for (int f = 0; f < 8; ++f) {
    ColorShift pulse;
    // The fourth multiplier steps 0.25, 0.5, 0.75, 1.0 and then back down 1.0, 0.75, 0.5, 0.25
    // across the 8 frames.
    pulse.mul[3] = f < 4 ? 0.25 + f * 0.25 : 1.0 - (f - 4) * 0.25;
    // The light is placed once at depth 2 on the sprite's first frame and only moved after that,
    // with the pulse given again each frame.
    if (f == 0) {
      movie.Place(2, lightId, Transform::Translate(48, 0), &pulse);
    } else {
      movie.Move(2, Transform::Translate(48, 0), &pulse);
    }
    movie.ShowFrame();
  }
  movie.EndSprite();
  return sprite;
}

}  // namespace

std::vector<uint8_t> LoadingMovie() {
  SwfWriter movie(kStageWidth, kStageHeight, 12);  // a calm pace, and half the drawing of 24
  movie.SetBackground(Color{10, 30, 70});
  ShapeBuilder sky;
  // The sky covers y 0 to 560. The sea fills from 560 to the stage bottom, 208 pixels high.
  sky.Rectangle(sky.AddLinearGradient(Color{8, 22, 60}, Color{70, 140, 210}, 0, 0, 0, 560), 0, 0, kStageWidth, 560);
  ShapeBuilder sun;
  sun.Ellipse(sun.AddRadialGradient(Color{255, 240, 190, 255}, Color{255, 170, 80, 0}, 0, 0, 160), 0, 0, 160, 160);
  const uint16_t tile = movie.DefineLosslessBitmap(64, 64, WaterTile(64));
  ShapeBuilder sea;
  sea.Rectangle(sea.AddBitmapFill(tile, 0, 560, 1, true, true), 0, 560, kStageWidth, kStageHeight - 560);
  const int foam = sea.AddLineStyle(3, Color{200, 230, 255, 180});
  // Clearing fill 1 before the foam stroke keeps the waterline a plain line with no fill.
  sea.SetFill1(0);
  sea.SetLine(foam);
  sea.MoveTo(0, 561);
  sea.LineTo(kStageWidth, 561);
  // The depths are sky 1, sun 2, clouds 3 to 5, planes 6 to 8 and sea 9. Higher depths draw above
  // lower ones, so the sea lies over anything that reaches below y 560.
  movie.Place(1, movie.DefineShape(sky), Transform{});
  movie.Place(2, movie.DefineShape(sun), Transform::Translate(1080, 170));
  const uint16_t cloud = Cloud(movie);
  // Each FlyingPlane call opens and closes its own sprite, so the placements that follow go to the
  // main timeline.
  const uint16_t planes[3] = {FlyingPlane(movie, Plane(movie, Color{230, 90, 60})),
                              FlyingPlane(movie, Plane(movie, Color{240, 200, 70})),
                              FlyingPlane(movie, Plane(movie, Color{120, 220, 140}))};
  const uint16_t seaId = movie.DefineShape(sea);
  movie.Place(9, seaId, Transform{});
  for (int f = 0; f < kLoadingFrames; ++f) {
    const double t = static_cast<double>(f) / kLoadingFrames;
    for (int c = 0; c < 3; ++c) {
      // Each cloud moves 520 pixels per loop from its own start. For example, cloud 1 at frame 0
      // is at fmod(520, 1766) - 200 = 320.
      const double x = std::fmod(c * 520 + t * 520, kStageWidth + 400) - 200;
      const Transform at = Transform::RotateScale(0, 0.8 + 0.3 * c, x, 90 + c * 110);
      if (f == 0) {
        movie.Place(static_cast<uint16_t>(3 + c), cloud, at);
      } else {
        movie.Move(static_cast<uint16_t>(3 + c), at);
      }
    }
    for (int p = 0; p < 3; ++p) {
      // Planes wrap over width + 300. Plane 0 starts at -150 on frame 0 and reaches about 1493 on
      // the last frame, then wraps back to -150.
      const double x = std::fmod(t * (kStageWidth + 300) + p * 120, kStageWidth + 300) - 150;
      // The factor t * 2 gives two bobs of 18 pixels per loop. The same phase drives a tilt of up
      // to 0.08, and the scale falls from 1.2 to 0.8 across the three planes.
      const double y = 300 + p * 60 + 18 * std::sin(2 * M_PI * (t * 2 + p * 0.3));
      const Transform at = Transform::RotateScale(0.08 * std::cos(2 * M_PI * (t * 2 + p * 0.3)), 1.2 - 0.2 * p, x, y);
      if (f == 0) {
        movie.Place(static_cast<uint16_t>(6 + p), planes[p], at);
      } else {
        movie.Move(static_cast<uint16_t>(6 + p), at);
      }
    }
    movie.ShowFrame();
  }
  return movie.Finish(true);
}

std::vector<uint8_t> PetMovie() {
  // The stage is 165 pixels square at 12 frames per second.
  SwfWriter movie(kPetSize, kPetSize, 12);
  ShapeBuilder body;
  // The body uses the same gradient centre (-12, -16) and radius 70 as PetIcon. It is drawn about
  // the shape's origin, so the placement transform positions it.
  body.Ellipse(body.AddRadialGradient(Color{255, 230, 150}, Color{230, 140, 40}, -12, -16, 70), 0, 0, 52, 46);
  body.Ellipse(body.AddSolidFill(Color{255, 150, 150, 160}), -28, 12, 9, 6);
  body.Ellipse(body.AddSolidFill(Color{255, 150, 150, 160}), 28, 12, 9, 6);
  const int outline = body.AddLineStyle(2, Color{120, 60, 10});
  body.SetFill1(0);
  body.SetLine(outline);
  body.MoveTo(-10, 18);
  // The smile is a curve from (-10, 18) with control point (0, 28), reaching y 23 at its middle.
  body.CurveTo(0, 28, 10, 18);
  const uint16_t bodyId = movie.DefineShape(body);
  ShapeBuilder eyes;
  eyes.Ellipse(eyes.AddSolidFill(Color{40, 30, 20}), -18, -6, 7, 9);
  eyes.Ellipse(eyes.AddSolidFill(Color{40, 30, 20}), 18, -6, 7, 9);
  const uint16_t eyesId = movie.DefineShape(eyes);
  // The shut lids are two flat strokes at y -5 that cover each eye's width: the eyes are at x ±18
  // with half-width 7, and the strokes are 14 long.
  ShapeBuilder shut;
  const int lid = shut.AddLineStyle(3, Color{40, 30, 20});
  shut.SetLine(lid);
  shut.MoveTo(-25, -5);
  shut.LineTo(-11, -5);
  shut.MoveTo(11, -5);
  shut.LineTo(25, -5);
  const uint16_t shutId = movie.DefineShape(shut);
  ShapeBuilder close;
  // The close box is placed with the identity transform, so its coordinates are stage pixels. Its
  // centre is (146.5, 13) with radius 12, reaching x 158.5 and y 1 within the 165-pixel stage, and
  // the cross spans 11 pixels around the same centre.
  close.Ellipse(close.AddSolidFill(Color{200, 50, 40, 230}), 146.5, 13, 12, 12);
  const int cross = close.AddLineStyle(2.5, Color{255, 255, 255});
  close.SetFill1(0);
  close.SetLine(cross);
  close.MoveTo(141, 7.5);
  close.LineTo(152, 18.5);
  close.MoveTo(152, 7.5);
  close.LineTo(141, 18.5);
  // The close box sits at depth 3, above the body and eyes, and is never moved, so it stays still
  // while the face bobs.
  movie.Place(3, movie.DefineShape(close), Transform{});
  for (int f = 0; f < kPetFrames; ++f) {
    // The bob moves the face centre between y 90 and 102. The body's top stays between 44 and 56
    // and its bottom between 136 and 148, inside the stage.
    const double bob = 6 * std::sin(2 * M_PI * f / kPetFrames);
    const Transform at = Transform::Translate(82, 96 + bob);
    if (f == 0) {
      movie.Place(1, bodyId, at);
      movie.Place(2, eyesId, at);
    } else {
      movie.Move(1, at);
      movie.Move(2, at);
    }
    // Frame 18 swaps depth 2 to the shut lids and frame 20 swaps back. Frame 19 only moves the
    // lids, so the eyes are shut for two of the 24 frames.
    if (f == 18) {
      movie.Remove(2);
      movie.Place(2, shutId, at);
    } else if (f == 20) {
      movie.Remove(2);
      movie.Place(2, eyesId, at);
    }
    movie.ShowFrame();
  }
  return movie.Finish(true);
}
