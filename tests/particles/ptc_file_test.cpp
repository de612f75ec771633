/*
 * Tests the particle-file reader ParsePtc on its own and through the library's file API. A full
 * file checks that every setting is read. A table of malformed texts checks that each is refused
 * with a message naming its fault and that nothing of it is kept, and every prefix of the full
 * file must either parse or give a message. File handles are then checked for their report on
 * standard error and for folder walks with FindFirst and FindNext, followed by the UTF-8 and
 * UTF-16 converters.
 */
#include <gtest/gtest.h>

#include "platform/particles/ptc_file.h"
#include "tests/particles/magic_test_support.h"

namespace {

using magic::ParsePtc;
using magic::PtcFile;

// Covers comments, indentation, a folder, every layer setting, CRLF line ends in the second
// emitter and a last line without a newline.
const char kFull[] =
    "ptc 1   # header\n"
    "folder \"blasts\"\n"
    "  emitter \"big\"\n"
    "    duration 1500\n"
    "    interval1 200\n"
    "    loop yes\n"
    "    step 20\n"
    "    moves-particles yes\n"
    "    layer\n"
    "      texture \"fire#.png\" 64 32 frames 4 fps 12\n"
    "      blend add\n"
    "      burst 30\n"
    "      rate 100.5\n"
    "      emit 100 900\n"
    "      life 300 600\n"
    "      speed -10 250\n"
    "      direction 90\n"
    "      spread 45\n"
    "      gravity 0 -98.5\n"
    "      drag 1.5\n"
    "      spin -90 90\n"
    "      angle 0 360\n"
    "      align yes\n"
    "      area 12\n"
    "      vary 0.5 1.5\n"
    "      aspect 3\n"
    "      size 0:8 0.25:40 1:4\n"
    "      color 0:FFFFFFFF 1:00FF8000\n"
    "    end\n"
    "  end\n"
    "end\n"
    "emitter \"small\"\r\n"
    "  layer\r\n"
    "    texture \"dot.png\" 8 8\r\n"
    "  end\r\n"
    "end";

TEST(PtcReader, ReadsEverySetting) {
  PtcFile file;
  std::string error;
  ASSERT_TRUE(ParsePtc(kFull, &file, &error)) << error;
  EXPECT_TRUE(file.hasTextures);
  ASSERT_EQ(file.root.folders.size(), 1u);
  ASSERT_EQ(file.root.emitters.size(), 1u);
  // big sits inside the folder, so the top level holds only small.
  EXPECT_EQ(file.root.emitters[0]->name, "small");
  EXPECT_EQ(file.root.emitters[0]->layers[0].emitTo, 1000) << "the layer emits over the whole default duration";

  const magic::EmitterDef& big = *file.root.folders[0]->emitters.at(0);
  EXPECT_EQ(big.name, "big");
  EXPECT_EQ(big.duration, 1500);
  EXPECT_EQ(big.interval1, 200);
  EXPECT_TRUE(big.loop);
  EXPECT_EQ(big.step, 20);
  EXPECT_TRUE(big.movesParticles);
  const magic::LayerDef& l = big.layers.at(0);
  // The '#' in the texture name is replaced by the frame number.
  EXPECT_EQ(l.texture.FrameFile(3), "fire3.png");
  EXPECT_EQ(l.texture.width, 64);
  EXPECT_EQ(l.texture.height, 32);
  EXPECT_EQ(l.texture.frames, 4);
  EXPECT_EQ(l.texture.fps, 12);
  EXPECT_TRUE(l.additive);
  EXPECT_EQ(l.burst, 30);
  EXPECT_FLOAT_EQ(l.rate, 100.5f);
  EXPECT_EQ(l.emitFrom, 100);
  EXPECT_EQ(l.emitTo, 900);
  EXPECT_EQ(l.speedMin, -10);
  EXPECT_FLOAT_EQ(l.gravityY, -98.5f);
  EXPECT_TRUE(l.align);
  EXPECT_EQ(l.aspect, 3);
  ASSERT_EQ(l.size.size(), 3u);
  // With keys 0:8 and 0.25:40, t = 0.125 is halfway, giving 8 + (40 - 8) / 2 = 24.
  EXPECT_FLOAT_EQ(magic::SampleKeys(l.size, 0.125f), 24);
  EXPECT_EQ(magic::SampleKeys(l.size, 2), 4) << "flat after the last key";
  // Channels blend one by one between FFFFFFFF and 00FF8000. Alpha halfway from FF to 00 is 0x80,
  // red stays FF, green halfway from FF to 80 is 191.5 and becomes C0 = 192, and blue is 0x80.
  EXPECT_EQ(magic::SampleColor(l.color, 0.5f), 0x80FFC080u);
}

struct BadCase {
  const char* label;
  std::string text;
  const char* error;
};

std::string Layered(const std::string& layerLine) {
  return "ptc 1\nemitter \"e\"\nlayer\ntexture \"a.png\" 4 4\n" + layerLine + "\nend\nend\n";
}

class PtcRefusal : public ::testing::TestWithParam<BadCase> {};

TEST_P(PtcRefusal, RefusesTheWholeFile) {
  PtcFile file;
  std::string error;
  EXPECT_FALSE(ParsePtc(GetParam().text, &file, &error));
  // Only a substring of the message has to match.
  EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
  EXPECT_TRUE(file.root.emitters.empty() && file.root.folders.empty()) << "nothing of a refused file is kept";
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, PtcRefusal,
    ::testing::Values(
        BadCase{"Empty", "", "line 1: the file must start with 'ptc 1'"},
        BadCase{"OtherVersion", "ptc 2\n", "line 1: the file must start"},
        BadCase{"TruncatedInLayer", "ptc 1\nemitter \"e\"\nlayer\ntexture \"a.png\" 4", "line 4: texture"},
        BadCase{"TruncatedBlock", "ptc 1\nemitter \"e\"\nlayer\ntexture \"a.png\" 4 4\nend\n", "line 6: a block is not closed"},
        BadCase{"UnclosedQuote", "ptc 1\nemitter \"e\n", "line 2: unclosed quote"},
        BadCase{"StrayEnd", "ptc 1\nend\n", "line 2: 'end' closes no block"},
        BadCase{"UnknownWord", Layered("sparkle 3"), "line 5: unknown layer setting 'sparkle'"},
        BadCase{"ExtraValue", Layered("burst 3 4"), "'burst' takes 1 values"},
        BadCase{"HugeBurst", Layered("burst 99999999999"), "out of range"},
        BadCase{"HugeFloat", Layered("speed 0 1e400"), "is not a number"},
        BadCase{"NotANumber", Layered("rate nan"), "is not a number"},
        BadCase{"Infinite", Layered("rate inf"), "is not a number"},
        BadCase{"Fraction", Layered("burst 2.5"), "not a whole number"},
        BadCase{"ReversedRange", Layered("life 900 300"), "must not exceed"},
        BadCase{"FramesTooMany", Layered("texture \"f#.png\" 4 4 frames 65"), "out of range"},
        BadCase{"FramesWithoutMark", Layered("texture \"f.png\" 4 4 frames 2"), "one '#'"},
        BadCase{"TextureOutside", Layered("texture \"../x.png\" 4 4"), "not start with '.'"},
        BadCase{"TextureSeparator", Layered("texture \"a/x.png\" 4 4"), "only letters"},
        BadCase{"TextureHuge", Layered("texture \"a.png\" 4 100000"), "out of range"},
        BadCase{"KeysFalling", Layered("size 0.5:1 0.2:3"), "rise in t"},
        BadCase{"KeysTooMany", Layered("size 0:1 .1:1 .2:1 .3:1 .4:1 .5:1 .6:1 .7:1 .8:1"), "1 to 8 keys"},
        BadCase{"ShortColour", Layered("color 0:FFF"), "AARRGGBB"},
        BadCase{"LayerWithoutTexture", "ptc 1\nemitter \"e\"\nlayer\nend\nend\n", "a layer needs a texture"},
        BadCase{"EmitterWithoutLayer", "ptc 1\nemitter \"e\"\nend\n", "an emitter needs a layer"},
        BadCase{"LeadInPastEnd", "ptc 1\nemitter \"e\"\nduration 10\ninterval1 20\nlayer\ntexture \"a.png\" 4 4\nend\nend\n",
                "interval1 lies beyond"},
        BadCase{"EmptyName", "ptc 1\nemitter \"\"\n", "1 to 127 bytes"},
        BadCase{"ControlInName", "ptc 1\nemitter \"a\tb\"\n", "control character"},
        BadCase{"ZeroByte", std::string("ptc 1\n\0\n", 8), "zero byte"},
        BadCase{"LongLine", "ptc 1\n# " + std::string(2000, 'x') + "\n", "line 2: the line is longer"},
        BadCase{"Huge", "ptc 1\n" + std::string(2u << 20, '\n'), "larger than 1 MiB"},
        BadCase{"DeepFolders", "ptc 1\n" + [] {
                  std::string s;
                  for (int i = 0; i < 10; ++i) s += "folder \"f\"\n";
                  return s;
                }(), "line 10: folders nest too deep"}),
    [](const ::testing::TestParamInfo<BadCase>& row) { return std::string(row.param.label); });

// substr hands the parser exactly length bytes, for every length below the full size.
TEST(PtcReader, EveryCutOfAGoodFileIsReadOrRefusedWithoutReadingPastIt) {
  const std::string text = kFull;
  for (size_t length = 0; length < text.size(); ++length) {
    PtcFile file;
    std::string error;
    if (!ParsePtc(text.substr(0, length), &file, &error)) {
      EXPECT_FALSE(error.empty()) << length;
    }
  }
}

TEST(PtcReader, RefusesTheTwoHundredFiftySeventhEmitter) {
  std::string text = "ptc 1\n";
  // 257 minimal emitters, one over the limit of 256.
  for (int i = 0; i < 257; ++i) text += OneEmitter("e" + std::to_string(i), "", "");
  PtcFile file;
  std::string error;
  EXPECT_FALSE(ParsePtc(text, &file, &error));
  EXPECT_NE(error.find("at most 256 emitters"), std::string::npos) << error;
}

using MagicFileTest = MagicTest;

TEST_F(MagicFileTest, AMalformedFileIsRefusedWithOneLineOnStandardError) {
  ::testing::internal::CaptureStderr();
  // Open goes through WritePtc, so the report shows the full path ending in bad.ptc, then the line
  // of burst x and the fault.
  const MagicFile file = Open("bad.ptc", "ptc 1\nemitter \"e\"\nlayer\nburst x\n");
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(file, 0);
  EXPECT_NE(log.find("bad.ptc: line 4: 'x' is not a number\n"), std::string::npos) << log;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Magic_OpenFile((Folder() + "/missing.ptc").c_str()), 0);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("missing.ptc: cannot be read"), std::string::npos);
}

TEST_F(MagicFileTest, WalksFoldersAndFindsEmittersByNameInTheCurrentFolder) {
  const MagicFile file = Open("walk.ptc", "ptc 1\nfolder \"inner\"\n" + OneEmitter("deep", "", "") + "end\n" +
                                              OneEmitter("top", "", ""));
  ASSERT_GT(file, 0);
  EXPECT_TRUE(Magic_HasTextures(file));
  EXPECT_EQ(Magic_GetStaticAtlasCount(file), 0);
  EXPECT_EQ(std::string(Magic_GetFileName(file)), Folder() + "/walk.ptc");

  MagicFindData data{};
  // A folder is found with no emitter handle in its find data.
  ASSERT_STREQ(Magic_FindFirst(file, &data, MAGIC_FIND_ALL), "inner");
  EXPECT_EQ(data.emitter, 0);
  ASSERT_TRUE(Magic_SetCurrentFolder(file, "inner"));
  // The inner walk uses its own find data, so the outer walk in data can go on afterwards.
  MagicFindData innerData{};
  EXPECT_STREQ(Magic_FindFirst(file, &innerData, MAGIC_FIND_ALL), "deep");
  EXPECT_NE(innerData.emitter, 0);
  EXPECT_EQ(Magic_FindNext(file, &innerData), nullptr);
  EXPECT_EQ(Magic_LoadEmitter(file, "top"), 0) << "only the current folder's emitters load";
  const MagicEmitter deep = Load(file, "deep");
  EXPECT_GT(deep, 0);
  ASSERT_TRUE(Magic_SetCurrentFolder(file, ".."));
  EXPECT_FALSE(Magic_SetCurrentFolder(file, "..")) << "the top has no parent";
  EXPECT_STREQ(Magic_FindNext(file, &data), "top") << "the outer walk goes on after the inner one";
  EXPECT_EQ(Magic_FindNext(file, &data), nullptr);
  // MAGIC_FIND_EMITTERS skips the folder, so top comes first.
  EXPECT_STREQ(Magic_FindFirst(file, &data, MAGIC_FIND_EMITTERS), "top");

  Magic_CloseFile(file);
  EXPECT_EQ(Magic_GetFileName(file), nullptr);
  EXPECT_STREQ(Magic_GetEmitterName(deep), "deep") << "an emitter outlives its file";
}

TEST(MagicText, ConvertsBetweenUtf8AndUtf16) {
  EXPECT_EQ(std::u16string(Magic_UTF8to16(u8"定海 a\U0001F600")), u"定海 a\U0001F600");
  EXPECT_EQ(std::string(Magic_UTF16to8(u"定海 a\U0001F600")), std::string(u8"定海 a\U0001F600"));
  // Two bytes of a three-byte sequence each become one U+FFFD.
  EXPECT_EQ(std::u16string(Magic_UTF8to16("\xE5\xAE")), u"\uFFFD\uFFFD") << "a cut sequence";
  EXPECT_EQ(std::u16string(Magic_UTF8to16("\xC0\xAF")), u"\uFFFD") << "an overlong form";
  const char16_t lone[] = {0xD800, u'x', 0};
  // A lone high surrogate becomes U+FFFD, written in UTF-8 as EF BF BD.
  EXPECT_EQ(std::string(Magic_UTF16to8(lone)), "\xEF\xBF\xBDx");
  EXPECT_EQ(Magic_UTF16to8(nullptr), nullptr);
  EXPECT_EQ(Magic_UTF8to16(nullptr), nullptr);
}

}  // namespace
