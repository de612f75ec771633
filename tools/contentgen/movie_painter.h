#pragma once
// The two movies of the demo content, in the movie control's subset: the loading movie
// ("Raviv\images\Loading.swf", a looping sky with clouds and a flight of planes over a tiled sea) and
// the desktop pet ("HalvonRes\Skin\AurunaSystem\pet.swf", a bobbing, blinking creature with a close
// box in its top right corner, on a transparent background).

#include <cstdint>
#include <vector>

std::vector<uint8_t> LoadingMovie();
std::vector<uint8_t> PetMovie();
