/*
 * Produces the particle content: two effect description texts, returned with their file paths, and
 * white textures whose opacity comes from formulas or fractal noise. WhiteShape evaluates an alpha
 * function at each pixel centre mapped into [-1, 1] and clamps the result, so the shape functions
 * may return values above 1. Every texture is white, so the colour comes from each layer's color
 * keys. The texture names and sizes written in the texts must match what ParticleTextures
 * generates.
 */
#include "tools/contentgen/particle_painter.h"

#include <algorithm>
#include <cmath>

#include "tools/contentgen/value_noise.h"

namespace {

constexpr float kPi = 3.14159265f;
const std::string kTextureFolder = "Raviv\\particle\\textures\\";

// This is a Hermite smoothstep: 0 below edge0 and 1 above edge1. For example, Smooth(0.2, 1, 0.6)
// has t = 0.5 and returns 0.5.
float Smooth(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// A white picture whose opacity is alpha(u, v) over u, v in [-1, 1].
template <class Alpha>
Canvas WhiteShape(int width, int height, Alpha alpha) {
  Canvas canvas(width, height);
  canvas.Generate([&](int x, int y) {
    // Pixel centres map into [-1, 1]. On a 64-wide canvas, x = 0 gives u = -0.984 and x = 63 gives
    // u = 0.984.
    const float u = (x + 0.5f) / width * 2 - 1, v = (y + 0.5f) / height * 2 - 1;
    return Rgba{1, 1, 1, std::clamp(alpha(u, v), 0.0f, 1.0f)};
  });
  return canvas;
}

Canvas Glow() {
  return WhiteShape(64, 64, [](float u, float v) {
    const float r = std::sqrt(u * u + v * v);
    // The glow falls from 1 at the centre to 0 at r = 1. The 2.2 power softens it; r = 0.5 gives
    // about 0.22.
    return std::pow(std::max(0.0f, 1 - r), 2.2f);
  });
}

Canvas Spark() {
  return WhiteShape(64, 16, [](float u, float v) {
    // The spark is opaque along the middle until |u| = 0.2 and fades to 0 at the ends. Across,
    // exp(-9v^2) is about 0.0001 at the top and bottom rows of the 16-pixel height.
    const float along = 1 - Smooth(0.2f, 1.0f, std::fabs(u));
    const float across = std::exp(-v * v * 9);
    return along * across;
  });
}

Canvas Ring() {
  return WhiteShape(128, 128, [](float u, float v) {
    const float r = std::sqrt(u * u + v * v);
    // This is a Gaussian band peaking at r = 0.82; at r = 0.89 it is e^-1, about 0.37.
    const float band = std::exp(-std::pow((r - 0.82f) / 0.07f, 2.0f));
    // A faint haze of up to 0.25 rises from r 0.4 to 0.8 and fades out by r 1.
    const float haze = 0.25f * Smooth(0.4f, 0.8f, r) * (1 - Smooth(0.8f, 1.0f, r));
    return band + haze;
  });
}

Canvas Flare() {
  return WhiteShape(64, 64, [](float u, float v) {
    const float r = std::sqrt(u * u + v * v);
    // The core reaches 0 at r = 0.4.
    const float core = std::pow(std::max(0.0f, 1 - r * 2.5f), 1.5f);
    // Thin rays run along both axes, each fading linearly to 0 at the canvas edge. Near the centre
    // their sum with the core exceeds 1, which WhiteShape clamps.
    const float rays = std::exp(-u * u * 300) * (1 - std::fabs(v)) + std::exp(-v * v * 300) * (1 - std::fabs(u));
    // Diagonal rays at half strength vanish beyond r = 1/1.4, about 0.71.
    const float diag = 0.5f * (std::exp(-(u - v) * (u - v) * 200) + std::exp(-(u + v) * (u + v) * 200)) *
                       std::max(0.0f, 1 - r * 1.4f);
    return core + rays + diag;
  });
}

Canvas Drop() {
  return WhiteShape(32, 32, [](float u, float v) {
    // A drop pointing right (the direction of flight): round behind, a tip ahead.
    const float width = 0.55f * std::sqrt(std::max(0.0f, (1 - u) * (1 + u) * 0.5f * (1.4f - u)));
    // The edge softens over the last 0.15 of the half-width.
    const float inside = 1 - Smooth(width - 0.15f, width, std::fabs(v));
    // A highlight centred at (-0.2, -0.15) adds up to 0.3 to the base opacity of 0.75.
    const float shine = 0.3f * std::exp(-((u + 0.2f) * (u + 0.2f) + (v + 0.15f) * (v + 0.15f)) * 30);
    return inside * (0.75f + shine) * (1 - Smooth(0.85f, 1.0f, std::fabs(u)));
  });
}

Canvas Flake() {
  return WhiteShape(64, 64, [](float u, float v) {
    const float r = std::sqrt(u * u + v * v);
    // Outside the unit circle the flake is empty.
    if (r > 1) return 0.0f;
    float best = 0;
    for (int arm = 0; arm < 6; ++arm) {
      const float a = arm * kPi / 3;
      const float along = u * std::cos(a) + v * std::sin(a);
      const float across = -u * std::sin(a) + v * std::cos(a);
      // Skipping the negative half of each axis keeps each arm one-sided; the six arms at
      // 60-degree steps still cover every direction.
      if (along < 0) continue;
      // The arm is about 0.07 wide, reaching e^-1 at |across| = 0.033, and it fades out between
      // 0.85 and 0.95 along its length.
      float line = std::exp(-across * across * 900) * (1 - Smooth(0.85f, 0.95f, along));
      // Two pairs of side branches on every arm.
      for (float at : {0.45f, 0.7f}) {
        const float bx = along - at, side = std::fabs(across);
        // A branch lies on the line along - at = 0.6|across|, so both sides slant toward the arm's
        // tip. The branch is cut off beyond 0.22 from the arm.
        const float branch = std::exp(-std::pow(bx - side * 0.6f, 2.0f) * 900) * (side < 0.22f ? 1.0f : 0.0f);
        line = std::max(line, branch);
      }
      best = std::max(best, line);
    }
    // A soft centre of 0.6 joins the arms.
    return std::max(best, 0.6f * std::exp(-r * r * 60));
  });
}

Canvas Smoke(int frame) {
  // Each frame gets its own noise seed, 811 + 97 × frame: 811, 908, 1005 and 1102 for frames 0 to
  // 3.
  const uint32_t seed = 811u + static_cast<uint32_t>(frame) * 97u;
  return WhiteShape(64, 64, [seed](float u, float v) {
    const float r = std::sqrt(u * u + v * v);
    const float noise = FractalNoise(u * 2.5f + 5, v * 2.5f + 5, 4, seed);
    // Noise shifts the edge: values above 0.5 raise the effective radius and pull the edge in, and
    // values below 0.5 push it out, by up to 0.3 when the noise spans 0 to 1.
    const float body = 1 - Smooth(0.35f, 1.0f, r + (noise - 0.5f) * 0.6f);
    // Opacity inside also follows the noise, from 0.55 to 1 as the noise goes from 0 to 1.
    return body * (0.55f + 0.45f * noise);
  });
}

// Every effect name below is one that the game plays by name.
const char kExplosions[] =
    "ptc 1\n"
    "# Blasts of the caught targets.\n"
    "emitter \"一网打尽爆炸\"\n"
    "  duration 1600\n"
    "  layer  # the flash\n"
    "    texture \"glow.png\" 64 64\n    blend add\n    burst 2\n    life 450 550\n"
    "    size 0:80 0.25:380 1:460\n    color 0:FFFFFFFF 0.3:E0FFE070 1:00FF8000\n  end\n"
    "  layer  # the shock wave\n"
    "    texture \"ring.png\" 128 128\n    blend add\n    burst 1\n    life 750 750\n"
    "    size 0:60 1:620\n    color 0:FFFFF0B0 0.5:A0FFB040 1:00FF6000\n  end\n"
    "  layer  # gold sparks\n"
    "    texture \"spark.png\" 64 16\n    blend add\n    burst 110\n    life 600 1200\n"
    "    speed 260 760\n    drag 2.2\n    gravity 0 160\n    align yes\n    aspect 4\n    vary 0.6 1.3\n"
    "    size 0:16 1:5\n    color 0:FFFFFFC0 0.4:FFFFC040 1:00FF6000\n  end\n"
    "  layer  # stars\n"
    "    texture \"flare.png\" 64 64\n    blend add\n    burst 16\n    life 700 1100\n"
    "    speed 60 220\n    drag 1.5\n    spin -120 120\n    angle 0 90\n    area 20\n"
    "    size 0:20 0.3:72 1:0\n    color 0:FFFFFFFF 1:00FFD040\n  end\n"
    "  layer  # smoke\n"
    "    texture \"smoke#.png\" 64 64 frames 4 fps 6\n    burst 26\n    emit 120 120\n    life 900 1400\n"
    "    speed 30 130\n    drag 1.2\n    area 40\n    spin -40 40\n    angle 0 360\n"
    "    size 0:70 1:190\n    color 0:00503820 0.2:70604830 1:00302418\n  end\n"
    "end\n"
    "emitter \"鱼雷爆炸\"\n"
    "  duration 1300\n"
    "  layer  # the flash\n"
    "    texture \"glow.png\" 64 64\n    blend add\n    burst 1\n    life 350 350\n"
    "    size 0:90 0.3:300 1:320\n    color 0:FFFFFFE0 0.4:C0FF9030 1:00FF3000\n  end\n"
    "  layer  # the fireball\n"
    "    texture \"smoke#.png\" 64 64 frames 4 fps 8\n    blend add\n    burst 36\n    life 500 850\n"
    "    speed 40 240\n    drag 2.5\n    area 24\n    spin -90 90\n    angle 0 360\n    vary 0.7 1.3\n"
    "    size 0:40 0.4:120 1:150\n    color 0:A0FFC060 0.25:90FF8020 0.6:60D03008 1:00601000\n  end\n"
    "  layer  # embers\n"
    "    texture \"spark.png\" 64 16\n    blend add\n    burst 60\n    life 500 1000\n"
    "    speed 200 560\n    drag 1.8\n    gravity 0 380\n    align yes\n    aspect 4\n"
    "    size 0:12 1:4\n    color 0:FFFFE080 1:00FF4000\n  end\n"
    "  layer  # black smoke\n"
    "    texture \"smoke#.png\" 64 64 frames 4 fps 5\n    burst 22\n    emit 200 200\n    life 900 1200\n"
    "    speed 20 90\n    gravity 0 -60\n    area 50\n    angle 0 360\n"
    "    size 0:60 1:170\n    color 0:00282420 0.2:B0302A24 1:00201C18\n  end\n"
    "end\n";

// The sea text nests its two emitters inside a folder block, and every folder, emitter and layer
// closes with its own end line. Each texture it names must exist in ParticleTextures with the size
// given: ring 128, glow, flare, flake and smoke 64, drop 32.
const char kSea[] =
    "ptc 1\n"
    "# Effects of the sea.\n"
    "folder \"海\"\n"
    "  emitter \"海啸来袭爆炸\"\n"
    "    duration 1800\n"
    "    layer  # first wave\n"
    "      texture \"ring.png\" 128 128\n      blend add\n      burst 1\n      life 900 900\n"
    "      size 0:40 1:700\n      color 0:FFE0FFFF 0.5:B060D0FF 1:002080FF\n    end\n"
    "    layer  # second wave\n"
    "      texture \"ring.png\" 128 128\n      blend add\n      burst 1\n      emit 220 220\n      life 900 900\n"
    "      size 0:40 1:560\n      color 0:E0C0F0FF 1:001060E0\n    end\n"
    "    layer  # spray of drops\n"
    "      texture \"drop.png\" 32 32\n      burst 130\n      life 700 1300\n"
    "      speed 220 640\n      direction -90\n      spread 240\n      gravity 0 760\n      align yes\n"
    "      aspect 1.6\n      vary 0.6 1.4\n      size 0:14 1:9\n      color 0:FFF0FCFF 0.6:E080C8FF 1:002080FF\n    end\n"
    "    layer  # foam\n"
    "      texture \"smoke#.png\" 64 64 frames 4 fps 6\n      blend add\n      burst 30\n      life 800 1400\n"
    "      speed 40 200\n      drag 1.5\n      area 60\n      angle 0 360\n      spin -60 60\n"
    "      size 0:50 1:180\n      color 0:70A0D8FF 0.5:405090E0 1:002060C0\n    end\n"
    "    layer  # glitter\n"
    "      texture \"flare.png\" 64 64\n      blend add\n      rate 60\n      emit 0 900\n      life 400 700\n"
    "      area 260\n      size 0:0 0.5:36 1:0\n      color 0:FFFFFFFF 1:00A0E0FF\n    end\n"
    "  end\n"
    "  emitter \"定海\"\n"
    "    duration 2200\n"
    "    interval1 250\n"
    "    layer  # the frost ring\n"
    "      texture \"ring.png\" 128 128\n      blend add\n      burst 1\n      life 2000 2000\n"
    "      size 0:120 0.3:700 1:760\n      color 0:FFFFFFFF 0.4:C0B0E8FF 1:0080C0FF\n    end\n"
    "    layer  # cold light\n"
    "      texture \"glow.png\" 64 64\n      blend add\n      burst 1\n      life 1800 1800\n"
    "      size 0:200 0.3:520 1:560\n      color 0:C0C0F0FF 1:004090E0\n    end\n"
    "    layer  # snowflakes\n"
    "      texture \"flake.png\" 64 64\n      burst 44\n      rate 14\n      life 1500 2200\n"
    "      speed 20 90\n      area 220\n      spin -80 80\n      angle 0 360\n      vary 0.6 1.4\n"
    "      size 0:0 0.15:44 1:24\n      color 0:FFFFFFFF 0.7:E0D0F4FF 1:0090D0FF\n    end\n"
    "    layer  # glints\n"
    "      texture \"flare.png\" 64 64\n      blend add\n      rate 36\n      life 500 800\n"
    "      area 300\n      spin -60 60\n      size 0:0 0.5:34 1:0\n      color 0:FFFFFFFF 1:00C0F0FF\n    end\n"
    "    layer  # mist\n"
    "      texture \"smoke#.png\" 64 64 frames 4 fps 3\n      burst 18\n      life 1600 2100\n"
    "      speed 10 50\n      area 160\n      angle 0 360\n      size 0:120 1:240\n"
    "      color 0:00D0F0FF 0.3:60C8ECFF 1:0090C8F0\n    end\n"
    "  end\n"
    "end\n";

}  // namespace

// The two texts are paired with the paths they are written to, which use backslash separators.
std::vector<ParticleFileText> ParticleFiles() {
  return {{"Raviv\\particle\\explosions.ptc", kExplosions}, {"Raviv\\particle\\sea.ptc", kSea}};
}

std::vector<ParticleTexture> ParticleTextures() {
  // The six single textures come first; their names and sizes match the texture lines in both
  // effect texts.
  std::vector<ParticleTexture> textures = {
      {kTextureFolder + "glow.png", Glow()},   {kTextureFolder + "spark.png", Spark()},
      {kTextureFolder + "ring.png", Ring()},   {kTextureFolder + "flare.png", Flare()},
      {kTextureFolder + "drop.png", Drop()},   {kTextureFolder + "flake.png", Flake()},
  };
  // The texts ask for smoke#.png with frames 4, and this loop produces exactly smoke0.png to
  // smoke3.png, each with its own noise seed.
  for (int frame = 0; frame < 4; ++frame)
    textures.push_back({kTextureFolder + "smoke" + std::to_string(frame) + ".png", Smoke(frame)});
  return textures;
}
