/*
 * Builds the resource script by appending to one string. Each call writes one complete block, so
 * blocks appear in the order of the calls, and Text returns everything written so far.
 */
#include "tools/contentgen/script_writer.h"

#include <cmath>
#include <cstdio>

namespace {

std::string Quote(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

std::string ScriptWriter::Number(float value) {
  char buffer[48];
  // Values within 1e-6 of a whole number print as integers, so 12.0000001 becomes "12".
  if (std::fabs(value - std::round(value)) < 1e-6f) {
    std::snprintf(buffer, sizeof buffer, "%ld", std::lround(value));
    return buffer;
  }
  // Other values get three decimals with trailing zeros stripped: 0.5 prints as "0.500" and
  // becomes "0.5".
  std::snprintf(buffer, sizeof buffer, "%.3f", value);
  std::string s = buffer;
  while (!s.empty() && s.back() == '0') s.pop_back();
  return s;
}

void ScriptWriter::Comment(const std::string& text) { text_ += "; " + text + "\n"; }

void ScriptWriter::Texture(const std::string& name, const std::string& file, int resourceGroup) {
  text_ += "Texture " + Quote(name) + "\n{\n  filename = " + Quote(file) + "\n";
  // The resgroup line is written only for a non-zero group.
  if (resourceGroup != 0) text_ += "  resgroup = " + std::to_string(resourceGroup) + "\n";
  text_ += "}\n";
}

void ScriptWriter::Sprite(const SpriteBlock& b) {
  text_ += std::string(b.animation ? "Animation " : "Sprite ") + Quote(b.name) + "\n{\n";
  text_ += "  texture = " + Quote(b.texture) + "\n";
  text_ += "  rect = " + Number(b.x) + "," + Number(b.y) + "," + Number(b.w) + "," + Number(b.h) + "\n";
  text_ += "  hotspot = " + Number(b.hotSpot.x) + "," + Number(b.hotSpot.y) + "\n";
  // The blend line appears only when set; frames, fps and mode are written only for animations,
  // and mode only when non-empty.
  if (!b.blend.empty()) text_ += "  blendmode = " + b.blend + "\n";
  if (b.animation) {
    text_ += "  frames = " + std::to_string(b.frames) + "\n";
    text_ += "  fps = " + Number(b.fps) + "\n";
    if (!b.mode.empty()) text_ += "  mode = " + b.mode + "\n";
  }
  text_ += "}\n";
}

void ScriptWriter::Sound(const char* keyword, const std::string& name, const std::string& file) {
  text_ += std::string(keyword) + " " + Quote(name) + "\n{\n  filename = " + Quote(file) + "\n}\n";
}
