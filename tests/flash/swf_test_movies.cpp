/*
 * Builds the test movies with the content generator's SwfWriter and ShapeBuilder. Each builder
 * defines shapes or bitmaps, places them at depths, shows frames and returns the bytes from
 * Finish. Header cuts a blank movie down to its header for the reader tests, and PumpMessagesFor
 * runs a Windows message loop for the control's timers.
 */
#include "tests/flash/swf_test_movies.h"

#include <chrono>
#include <thread>

#include "platform/win/win_window.h"

namespace swftest {

using swfw::Color;
using swfw::ShapeBuilder;
using swfw::SwfWriter;
using swfw::Transform;

std::vector<uint8_t> ThreeFrameMovie(bool compressed) {
  SwfWriter movie(40, 30, 12);
  movie.SetBackground(Color{128, 128, 128});
  ShapeBuilder square;
  square.Rectangle(square.AddSolidFill(Color{255, 0, 0}), 0, 0, 10, 10);
  const uint16_t squareId = movie.DefineShape(square);
  ShapeBuilder circle;
  circle.Ellipse(circle.AddSolidFill(Color{0, 0, 255}), 0, 0, 6, 6);
  const uint16_t circleId = movie.DefineShape(circle);
  // Positions are in pixels, and the reader test sees this movie's last x of 26 as 520 twips. The
  // square moves 12 pixels a frame, from x = 2 to 14 and then 26.
  movie.Place(1, squareId, Transform::Translate(2, 10));
  movie.ShowFrame();
  movie.Move(1, Transform::Translate(14, 10));
  movie.Place(2, circleId, Transform::Translate(30, 8));
  movie.ShowFrame();
  movie.Move(1, Transform::Translate(26, 10));
  movie.Remove(2);
  movie.Stop();
  movie.ShowFrame();
  return movie.Finish(compressed);
}

std::vector<uint8_t> BitmapMovie() {
  SwfWriter movie(64, 64, 12);
  movie.SetBackground(Color{0, 0, 0});
  std::vector<uint32_t> checker(16);
  // Pixel i sits in column i % 4 and row i / 4: an even sum gives blue and an odd sum white, so i
  // = 1 is white and i = 5 is blue.
  for (int i = 0; i < 16; ++i) checker[i] = ((i / 4 + i % 4) % 2) ? 0xFFFFFFFFu : 0xFF0000C0u;
  const uint16_t checkerId = movie.DefineLosslessBitmap(4, 4, checker);
  std::vector<uint32_t> stripe(32 * 8);
  for (int y = 0; y < 8; ++y) {
    // Alpha is x * 8, from 0 at the left to 248 at x = 31, over the same colour for every pixel.
    for (int x = 0; x < 32; ++x) stripe[y * 32 + x] = (static_cast<uint32_t>(x * 8) << 24) | 0x00FF8000u;
  }
  const uint16_t stripeId = movie.DefineJpegBitmap(32, 8, stripe, 90);
  ShapeBuilder left;
  left.Rectangle(left.AddBitmapFill(checkerId, 0, 0, 8, true, false), 0, 0, 32, 64);
  ShapeBuilder right;
  right.Rectangle(right.AddBitmapFill(stripeId, 32, 0, 1, false, true), 32, 0, 32, 64);
  movie.Place(1, movie.DefineShape(left), Transform{});
  movie.Place(2, movie.DefineShape(right), Transform{});
  movie.ShowFrame();
  return movie.Finish(true);
}

std::vector<uint8_t> SpriteMovie() {
  SwfWriter movie(64, 64, 24);
  ShapeBuilder yellow;
  // The square is centred on the origin, so the sprite's placement point is its centre.
  yellow.Rectangle(yellow.AddSolidFill(Color{255, 220, 0}), -8, -8, 16, 16);
  const uint16_t yellowId = movie.DefineShape(yellow);
  ShapeBuilder green;
  green.Ellipse(green.AddSolidFill(Color{0, 200, 60}), 0, 0, 8, 8);
  const uint16_t greenId = movie.DefineShape(green);
  const uint16_t spriteId = movie.BeginSprite();
  movie.Place(1, yellowId, Transform{});
  movie.ShowFrame();
  movie.Remove(1);
  movie.Place(1, greenId, Transform{});
  movie.ShowFrame();
  movie.EndSprite();
  ShapeBuilder bar;
  bar.Rectangle(bar.AddLinearGradient(Color{255, 0, 0}, Color{0, 0, 255}, 4, 0, 60, 0), 4, 44, 56, 12);
  const int line = bar.AddLineStyle(0, Color{255, 255, 255});
  // Clears fill 1 and selects the white line style, so the closed path from (1, 1) around the
  // stage is only stroked.
  bar.SetFill1(0);
  bar.SetLine(line);
  bar.MoveTo(1, 1);
  bar.LineTo(62, 1);
  bar.LineTo(62, 62);
  bar.LineTo(1, 62);
  bar.LineTo(1, 1);
  movie.Place(1, movie.DefineShape(bar), Transform{});
  movie.Place(2, spriteId, Transform::Translate(16, 20));
  swfw::ColorShift half;
  half.mul[3] = 0.5;
  // 0.785398 is a quarter of pi radians (45 degrees), scaled by 1.5 and placed at (44, 20). The
  // half shift leaves colour as it is and multiplies alpha by 0.5.
  movie.Place(3, spriteId, Transform::RotateScale(0.785398, 1.5, 44, 20), &half);
  movie.ShowFrame();
  return movie.Finish(false);
}

void PumpMessagesFor(int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  // Dispatches every pending message and then sleeps for 2 ms, so the call can run up to one pass
  // past the deadline.
  while (std::chrono::steady_clock::now() < end) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::vector<uint8_t> Header(uint32_t fileLength) {
  std::vector<uint8_t> bytes = SwfWriter(20, 20, 12).Finish(false);
  // The End tag is a 2-byte header, so cutting 2 bytes leaves only the file header.
  bytes.resize(bytes.size() - 2);  // without the End tag
  for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<uint8_t>(fileLength >> (8 * i));
  return bytes;
}

}  // namespace swftest
