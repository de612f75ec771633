/*
 * Turns the content table into files under the game folder, plus the resource script and the
 * manifest that name them. WriteAll walks the expanded resource names in table order, paints each
 * one with its family's painter, writes the picture or sound, and adds a matching block to a
 * ScriptWriter and a line to the manifest string. It then writes the images loaded by path, the
 * movies, the icons and the particle files. Every write goes through WriteFile, which scrambles
 * ".packet" files, creates folders and counts the files in filesWritten_; the script and then the
 * manifest are written last.
 */
#include "tools/contentgen/content_writer.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "platform/engine/packet_scramble.h"
#include "tools/contentgen/content_table.h"
#include "tools/contentgen/icon_painter.h"
#include "tools/contentgen/movie_painter.h"
#include "tools/contentgen/particle_painter.h"
#include "tools/contentgen/png_encoder.h"
#include "tools/contentgen/script_writer.h"

namespace {

// The widest an animation sheet may grow; LayOut puts as many frames in a row as fit within this.
constexpr int kMaxTextureWidth = 2048;

// The size check comes first, so the compare never starts before the beginning of s.
bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Turns the table's backslash paths into forward slashes, so that on POSIX systems each part
// becomes a folder rather than one file name with backslashes in it.
std::string Slashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

}  // namespace

ContentWriter::ContentWriter(std::filesystem::path gameFolder, Studio& studio)
    : gameFolder_(std::move(gameFolder)), studio_(studio) {}

// Columns are the frames that fit in 2048 pixels, at least 1 and at most the frame count; rows
// round up. For example, 10 frames 300 wide give 2048 / 300 = 6 columns and 2 rows, a 1800 x 2·fh
// sheet with frames 6 to 9 on the second row. The std::max(1, fw) keeps a zero-width frame from
// dividing by zero.
Canvas ContentWriter::LayOut(const SpriteArt& art) {
  int fw = art.FrameWidth(), fh = art.FrameHeight();
  int count = static_cast<int>(art.frames.size());
  int columns = std::max(1, std::min(count, kMaxTextureWidth / std::max(1, fw)));
  int rows = (count + columns - 1) / columns;
  Canvas sheet(columns * fw, rows * fh);
  for (int i = 0; i < count; ++i)
    sheet.Draw(art.frames[i], static_cast<float>((i % columns) * fw), static_cast<float>((i / columns) * fh));
  return sheet;
}

void ContentWriter::WriteFile(const std::string& windowsPath, std::vector<uint8_t> bytes) {
  // The scramble works on the bytes in memory before the write, so the file on disk holds the
  // stored form; the suffix test is case-sensitive and looks at the Windows-style path.
  if (EndsWith(windowsPath, ".packet")) PacketScramble(bytes.data(), bytes.size());
  std::filesystem::path path = gameFolder_ / Slashes(windowsPath);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The stream's state after the write catches both a failed open and a short write; the counter
  // only grows once a file is written.
  if (!out) throw std::runtime_error("cannot write " + path.string());
  ++filesWritten_;
}

int ContentWriter::WriteAll() {
  ScriptWriter script;
  std::string manifest =
      "# Every resource name of Raviv\\content.packet (\"<kind> <name>\") and every image loaded by path\n"
      "# (\"file <path>\"), written by contentgen.\n";
  script.Comment("Quorvex demo content, written by contentgen.");

  // Names come family by family in table order, with the last number running fastest, and the
  // manifest keeps that order.
  for (const ContentName& entry : ExpandNames(ResourceFamilies())) {
    const NameFamily& family = *entry.family;
    manifest += std::string(KindWord(family.kind)) + " " + entry.name + "\n";
    switch (family.kind) {
      case ResourceKind::Sprite:
      case ResourceKind::Animation: {
        bool animation = family.kind == ResourceKind::Animation;
        SpriteArt art = family.sprite(studio_, entry.numbers);
        SpriteBlock block;
        block.animation = animation;
        block.name = entry.name;
        block.w = static_cast<float>(art.FrameWidth());
        block.h = static_cast<float>(art.FrameHeight());
        block.hotSpot = art.hotSpot;
        block.frames = static_cast<int>(art.frames.size());
        block.fps = art.fps;
        block.mode = art.mode;
        block.blend = art.blend;
        // A sprite with a shared texture writes no picture of its own, but it is still painted,
        // because the block's size, frames and hot spot come from the art.
        if (!family.sharedTexture.empty()) {
          block.texture = family.sharedTexture;
        } else {
          // The stem is the texture's name in the script and the file is its path below the game
          // folder. A sprite stores only its first frame, while an animation stores the whole
          // sheet from LayOut.
          std::string stem = std::string(animation ? "anim" : "sprite") + "/" + family.folder + "/" + entry.name;
          std::string file = "Raviv\\images\\" + std::string(animation ? "anim" : "sprite") + "\\" + family.folder +
                             "\\" + entry.name + ".packet";
          WriteFile(file, EncodePng(animation ? LayOut(art) : art.frames.front()));
          // Textures made for single sprites always go into resource group 0; texture families use
          // their own resourceGroup.
          script.Texture(stem, file, 0);
          block.texture = stem;
        }
        script.Sprite(block);
        break;
      }
      case ResourceKind::Texture: {
        // Texture families are always stored below the sprite folder and named in the script by
        // the entry name itself.
        std::string file = "Raviv\\images\\sprite\\" + family.folder + "\\" + entry.name + ".packet";
        WriteFile(file, EncodePng(family.texture(studio_, entry.numbers)));
        script.Texture(entry.name, file, family.resourceGroup);
        break;
      }
      case ResourceKind::Effect:
      case ResourceKind::Stream: {
        std::string file = "Raviv\\sounds\\" + family.folder + "\\" + entry.name + ".packet";
        WriteFile(file, family.sound(entry.numbers));
        // An Effect becomes a "Sound" block and a Stream becomes a "Stream" block, both naming the
        // stored file.
        script.Sound(family.kind == ResourceKind::Effect ? "Sound" : "Stream", entry.name, file);
        break;
      }
    }
  }
  // Images loaded by path get a "file" line in the manifest but no entry in the script.
  for (const PathImage& image : PathImages()) {
    WriteFile(image.path, EncodePng(image.paint(studio_)));
    manifest += "file " + image.path + "\n";
  }
  // The loading movie below the program's folder; the pet's movie where the pet program looks for it.
  WriteFile("Raviv\\images\\Loading.swf", LoadingMovie());
  WriteFile("HalvonRes\\Skin\\AurunaSystem\\pet.swf", PetMovie());
  // The pet program's icons, where its resources name them.
  WriteFile("Tallowin.res\\icons\\Tallowin.png", EncodePng(PetIcon(32)));
  WriteFile("Tallowin.res\\icons\\Tallowin-small.png", EncodePng(PetIcon(16)));
  for (const ParticleTexture& texture : ParticleTextures()) {
    WriteFile(texture.path, EncodePng(texture.picture));
    manifest += "file " + texture.path + "\n";
  }
  for (const ParticleFileText& file : ParticleFiles())
    WriteFile(file.path, std::vector<uint8_t>(file.text.begin(), file.text.end()));
  const std::string& text = script.Text();
  // The script is complete only after every resource above, so it is written after them and before
  // the manifest.
  WriteFile("Raviv\\content.packet", std::vector<uint8_t>(text.begin(), text.end()));
  // The manifest last: the build takes it as the sign that the folder is complete.
  WriteFile("Raviv\\manifest.txt", std::vector<uint8_t>(manifest.begin(), manifest.end()));
  return filesWritten_;
}
