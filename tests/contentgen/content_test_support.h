#pragma once
// Reading the generated content folder in tests: the manifest, files by their Windows-style names (in
// plain form), picture sizes and the kinds of resource the manifest names.

#include <cstdint>
#include <string>
#include <vector>

struct ManifestEntry {
  std::string kind;  // sprite, animation, texture, effect, stream or file
  std::string name;
};

// The game folder the build writes the content into.
std::string GameFolder();
std::vector<ManifestEntry> ReadManifest(const std::string& gameFolder);
// The bytes of a file of the game folder, a ".packet" file turned back into its plain form; false when
// the file cannot be read.
bool ReadGameFile(const std::string& gameFolder, const std::string& windowsName, std::vector<uint8_t>* bytes);
// Width and height from a PNG file's header; false when the bytes are not a PNG file.
bool PngSize(const std::vector<uint8_t>& bytes, int* width, int* height);
bool IsWave(const std::vector<uint8_t>& bytes);
