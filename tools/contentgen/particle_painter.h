#pragma once
// The demo particle effects: the particle files of "Raviv\particle\" (every effect name the game plays)
// and the textures they use in "Raviv\particle\textures\". Textures are white or light pictures that
// the effects tint with their colour keys.

#include <string>
#include <vector>

#include "tools/contentgen/canvas.h"

struct ParticleFileText {
  std::string path;  // Windows-style, relative to the game folder
  std::string text;  // code page 936 names, as the game looks them up
};

struct ParticleTexture {
  std::string path;
  Canvas picture;
};

std::vector<ParticleFileText> ParticleFiles();
std::vector<ParticleTexture> ParticleTextures();
