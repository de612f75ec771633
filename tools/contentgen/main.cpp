// contentgen: writes the demo "Raviv" content folder into a game folder.
//   contentgen <game folder> [--font <TrueType collection>]

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "tools/contentgen/content_writer.h"
#include "tools/contentgen/studio.h"

int main(int argc, char** argv) {
  std::string folder;
  // This font is used when --font is not given.
  std::string font = "/usr/share/fonts/truetype/arphic/uming.ttc";
  bool usable = true;
  // The first argument that is not a --font pair becomes the folder. Any further argument makes
  // the command line unusable.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--font") == 0 && i + 1 < argc) font = argv[++i];
    else if (folder.empty()) folder = argv[i];
    else usable = false;
  }
  // The exit code is 2 for bad usage, 1 for any std::exception thrown while building the Studio or
  // writing, and 0 on success.
  if (folder.empty() || !usable) {
    std::fprintf(stderr, "usage: contentgen <game folder> [--font <font file>]\n");
    return 2;
  }
  try {
    Studio studio(font);
    ContentWriter writer(folder, studio);
    int files = writer.WriteAll();
    std::printf("contentgen: %d files written to %s/Raviv\n", files, folder.c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "contentgen: %s\n", e.what());
    return 1;
  }
}
