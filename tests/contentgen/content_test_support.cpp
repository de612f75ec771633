/*
 * Helpers for reading the built game folder, whose path comes from the program folder.
 * ReadManifest turns Raviv/manifest.txt into kind and name pairs. ReadGameFile maps a
 * Windows-style name onto that folder and unscrambles .packet files. PngSize and IsWave then check
 * the plain bytes by their headers.
 */
#include "tests/contentgen/content_test_support.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/engine/packet_scramble.h"
#include "tests/support/program_folder.h"

std::string GameFolder() { return FromProgramFolder(CONTENT_GAME_DIR); }

std::vector<ManifestEntry> ReadManifest(const std::string& gameFolder) {
  std::vector<ManifestEntry> entries;
  std::ifstream in(gameFolder + "/Raviv/manifest.txt");
  std::string line;
  // Each line gives one entry from its first two words; blank lines, '#' lines and one-word lines
  // are dropped, extra words are ignored, and a missing file gives an empty list.
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    ManifestEntry e;
    if (words >> e.kind >> e.name) entries.push_back(e);
  }
  return entries;
}

bool ReadGameFile(const std::string& gameFolder, const std::string& windowsName, std::vector<uint8_t>* bytes) {
  std::string path = windowsName;
  // E.g. "Raviv\\images\\x.packet" becomes the path <game folder>/Raviv/images/x.packet.
  std::replace(path.begin(), path.end(), '\\', '/');
  std::ifstream in(gameFolder + "/" + path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const std::string suffix = ".packet";
  // Unscrambled in place; any other file is returned exactly as read.
  if (path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
    PacketUnscramble(bytes->data(), bytes->size());
  return true;
}

bool PngSize(const std::vector<uint8_t>& bytes, int* width, int* height) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The width is read at byte 16 and the height at byte 20, both big-endian; "IHDR" must sit at
  // byte 12.
  if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, 8) != 0) return false;
  if (std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return false;
  auto be32 = [&](size_t at) {
    return static_cast<int>((static_cast<uint32_t>(bytes[at]) << 24) | (static_cast<uint32_t>(bytes[at + 1]) << 16) |
                            (static_cast<uint32_t>(bytes[at + 2]) << 8) | bytes[at + 3]);
  };
  *width = be32(16);
  *height = be32(20);
  // A zero size, or a value whose top bit turns it negative as an int, is rejected.
  return *width > 0 && *height > 0;
}

bool IsWave(const std::vector<uint8_t>& bytes) {
  // Needs "RIFF" at byte 0, "WAVE" at byte 8, and more than 44 bytes in all.
  return bytes.size() > 44 && std::memcmp(bytes.data(), "RIFF", 4) == 0 && std::memcmp(bytes.data() + 8, "WAVE", 4) == 0;
}
