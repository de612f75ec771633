#pragma once
// The one table of the demo content: every sprite, animation, texture, effect and stream name that the
// game fetches from the resource manager, with the painter that makes it, and every image file that the
// game loads by its path. The resource script and the manifest are both written from it.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tools/contentgen/canvas.h"
#include "tools/contentgen/sprite_art.h"
#include "tools/contentgen/studio.h"

enum class ResourceKind { Sprite, Animation, Texture, Effect, Stream };

using Numbers = std::vector<int>;

// A family of names: a printf pattern with one %d per range, each running over an inclusive range.
struct NameFamily {
  ResourceKind kind = ResourceKind::Sprite;
  std::string pattern;
  std::vector<std::pair<int, int>> ranges;
  std::string folder;  // below Raviv\images\sprite (pictures) or Raviv\sounds (sounds)
  std::function<SpriteArt(Studio&, const Numbers&)> sprite;  // sprites and animations
  std::function<Canvas(Studio&, const Numbers&)> texture;    // textures
  std::function<std::vector<uint8_t>(const Numbers&)> sound;  // effects and streams
  int resourceGroup = 0;
  std::string sharedTexture;  // a sprite drawn on this declared texture instead of one of its own
};

struct ContentName {
  const NameFamily* family;
  std::string name;
  Numbers numbers;
};

// An image that the game loads by file name.
struct PathImage {
  std::string path;  // Windows-style, relative to the game folder
  std::function<Canvas(Studio&)> paint;
};

const std::vector<NameFamily>& ResourceFamilies();
const std::vector<PathImage>& PathImages();
// Every name of the families, in table order and, within a family, with the last number running fastest.
std::vector<ContentName> ExpandNames(const std::vector<NameFamily>& families);
const char* KindWord(ResourceKind kind);  // the manifest's word for the kind
