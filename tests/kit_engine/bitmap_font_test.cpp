/*
 * These tests check how BitmapFont reads a text font description through the fake engine. The
 * first line must be exactly [HGEFONT]. Bitmap lines load the texture from the font file's folder,
 * and Char lines make one sprite per letter from a rectangle plus pre and post widths. Each test
 * renders a letter and reads its texture rectangle back from the recorded quad. The fixture's
 * TearDown checks that every engine reference and resource taken by fonts and letters was given
 * back.
 */
#include "kit/engine/bitmap_font.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/fake_engine.h"

namespace {

class BitmapFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.Reset();
    fake.AddImage("Raviv\\fonts\\font.png", 256, 128);
    // This is the baseline count that TearDown compares against, so any reference a font keeps
    // fails the test.
    base = fake.RefCount();
  }
  void TearDown() override {
    EXPECT_EQ(fake.RefCount(), base) << "every letter and font gives its engine reference back";
    EXPECT_EQ(fake.OutstandingResources(), 0u);
  }

  // The texture rectangle of a letter, read back from its quad (u, v are pixels on texture 0).
  std::vector<float> LetterRect(const BitmapFont& font, unsigned char chr, float texW = 1,
                                float texH = 1) {
    EngineSprite* letter = font.GetSprite(chr);
    if (!letter) return {};
    // Rendering at (0, 0) records a quad whose vertex 0 is the top-left and vertex 2 the
    // bottom-right, so multiplying by the texture size turns normalised u and v back into pixels.
    letter->Render(0, 0);
    const hgeQuad q = fake.Quads().back();
    return {q.v[0].tx * texW, q.v[0].ty * texH, (q.v[2].tx - q.v[0].tx) * texW,
            (q.v[2].ty - q.v[0].ty) * texH};
  }

  FakeEngine& fake = FakeEngine::Get();
  int base = 0;
};

TEST_F(BitmapFontTest, ReadsTheSameWithAnyLineEnds) {
  // The numeric code 42 is read as hexadecimal 0x42, spaces around the numbers are allowed, and
  // the unknown Comment line is ignored.
  const std::string lines[] = {"[HGEFONT]", "Bitmap = font.png", "Char=\"A\",0,0,12,16,1,2",
                               "Char=42 , 12 , 0 , 10 , 20 , -1 , 3", "Comment line"};
  for (const std::string& eol : {std::string("\n"), std::string("\r\n"), std::string("\r\n\r\n\n")}) {
    SCOPED_TRACE(eol.size());
    std::string text;
    for (const std::string& line : lines) text += line + eol;
    fake.AddFile("Raviv\\fonts\\a.fnt", text);
    {
      // The second argument makes the texture load with mipmaps. The font height, 20, is the
      // tallest letter's height.
      BitmapFont font("Raviv\\fonts\\a.fnt", true);
      const auto loads = fake.TextureLoads();
      ASSERT_EQ(loads.size(), 1u);
      EXPECT_EQ(loads[0].name, "Raviv\\fonts\\font.png");
      EXPECT_TRUE(loads[0].mipmap);
      ASSERT_NE(font.GetTexture(), 0u);
      EXPECT_EQ(font.GetSprite('A')->GetTexture(), font.GetTexture());
      EXPECT_EQ(LetterRect(font, 'A', 256, 128), (std::vector<float>{0, 0, 12, 16}));
      EXPECT_EQ(font.GetPreWidth('A'), 1);
      EXPECT_EQ(font.GetPostWidth('A'), 2);
      EXPECT_EQ(LetterRect(font, 0x42, 256, 128), (std::vector<float>{12, 0, 10, 20}));
      EXPECT_EQ(font.GetPreWidth(0x42), -1);
      EXPECT_EQ(font.GetHeight(), 20);
      EXPECT_EQ(font.GetSprite('C'), nullptr);
    }
    // The texture is freed once, when the font goes out of scope. Reset removes the image as well,
    // so it is registered again for the next line-end style.
    EXPECT_EQ(fake.TextureFrees().size(), 1u);
    fake.Reset();
    fake.AddImage("Raviv\\fonts\\font.png", 256, 128);
  }
}

TEST_F(BitmapFontTest, TheTextureSitsBesideTheFontFile) {
  struct Case {
    const char* font;
    const char* texture;
  };
  const Case cases[] = {{"f.fnt", "font.png"},
                        {"a/b/f.fnt", "a/b/font.png"},
                        {"a/b\\c/f.fnt", "a/b\\font.png"}};
  for (const Case& c : cases) {
    fake.AddFile(c.font, "[HGEFONT]\nBitmap=font.png");
    BitmapFont font(c.font);
    EXPECT_EQ(fake.TextureLoads().back().name, c.texture);
  }
}

TEST_F(BitmapFontTest, LettersBeforeTheBitmapLineUseTextureZero) {
  fake.AddFile("f.fnt", "[HGEFONT]\nChar=\"a\",3,4,5,6,0,0\nBitmap=Raviv\\fonts\\font.png\n");
  BitmapFont font("f.fnt");
  EXPECT_NE(font.GetTexture(), 0u);
  // A letter defined before any Bitmap line keeps texture 0, so its rectangle reads back in pixels
  // with the default scale of 1.
  EXPECT_EQ(font.GetSprite('a')->GetTexture(), 0u);
  EXPECT_EQ(LetterRect(font, 'a'), (std::vector<float>{3, 4, 5, 6}));
}

TEST_F(BitmapFontTest, CharCodesAndBadCharLines) {
  fake.AddFile("f.fnt",
               "[HGEFONT]\n"
               "Char=7e,1,1,1,1,0,0\n"      // hexadecimal
               "Char=\"\"\",2,2,2,2,0,0\n"  // the quote character itself
               "Char=100,3,3,3,3,0,0\n"     // beyond 255: skipped
               "Char 41,4,4,4,4,0,0\n"      // no '=': skipped
               "Char=\"B\",5,5,5\n"         // fewer than six numbers: skipped
               "Char=\"C\",6,6,6,6,0,0");   // last line, no line end
  BitmapFont font("f.fnt");
  EXPECT_EQ(LetterRect(font, 0x7E), (std::vector<float>{1, 1, 1, 1}));
  EXPECT_EQ(LetterRect(font, '"'), (std::vector<float>{2, 2, 2, 2}));
  // Code 100 is hexadecimal 0x100, which must not wrap round to 0x00, and the skipped "Char 41"
  // line leaves 0x41 empty.
  EXPECT_EQ(font.GetSprite(0x00), nullptr);
  EXPECT_EQ(font.GetSprite(0x41), nullptr);
  EXPECT_EQ(font.GetSprite('B'), nullptr);
  EXPECT_EQ(LetterRect(font, 'C'), (std::vector<float>{6, 6, 6, 6}));
}

TEST_F(BitmapFontTest, TruncatedFilesReadOnlyWhatIsThere) {
  const char* files[] = {"[HGEFONT]\nChar=\"A", "[HGEFONT]\nChar=\"", "[HGEFONT]\nChar=4",
                         "[HGEFONT]\nChar=", "[HGEFONT]\nBitmap =", "[HGEFONT]\nBitmap", "[HGEFONT]"};
  for (const char* text : files) {
    SCOPED_TRACE(text);
    fake.AddFile("f.fnt", text);
    BitmapFont font("f.fnt");
    EXPECT_EQ(font.GetTexture(), 0u);
    for (int c = 0; c < 256; ++c) EXPECT_EQ(font.GetSprite(static_cast<unsigned char>(c)), nullptr);
  }
  // A truncated file yields no texture and no letters, and logs nothing.
  EXPECT_TRUE(fake.LogLines().empty());
}

TEST_F(BitmapFontTest, AWrongFirstLineIsLogged) {
  // A trailing space, an empty file, a cut-off tag or a leading blank line each fail the header
  // check with the same log line.
  const char* files[] = {"[HGEFONT] \nChar=\"A\",0,0,1,1,0,0", "", "[HGEFON", "\n[HGEFONT]\n"};
  for (const char* text : files) {
    fake.AddFile("Raviv\\x.fnt", text);
    BitmapFont font("Raviv\\x.fnt");
    EXPECT_EQ(font.GetSprite('A'), nullptr);
  }
  EXPECT_EQ(fake.LogLines(), std::vector<std::string>(4, "Font Raviv\\x.fnt has incorrect format."));

  BitmapFont missing("none.fnt");  // a file that cannot be read: the engine's line, none of the font's
  ASSERT_EQ(fake.LogLines().size(), 5u);
  EXPECT_EQ(fake.LogLines()[4], "Resource_Load: none.fnt cannot be read");
}

TEST_F(BitmapFontTest, AFailedBitmapStopsReading) {
  fake.AddFile("f.fnt",
               "[HGEFONT]\nBitmap=Raviv\\fonts\\font.png\nChar=\"A\",0,0,1,1,0,0\n"
               "Bitmap=missing.png\nChar=\"B\",0,0,1,1,0,0\n");
  BitmapFont font("f.fnt");
  // A Bitmap line that fails to load ends the reading: A, defined earlier, stays, and B never
  // appears.
  EXPECT_NE(font.GetTexture(), 0u);
  EXPECT_NE(font.GetSprite('A'), nullptr);
  EXPECT_EQ(font.GetSprite('B'), nullptr);
}

TEST_F(BitmapFontTest, ASecondBitmapAndARedefinedCharLeakNothing) {
  fake.AddImage("second.png", 64, 64);
  fake.AddFile("f.fnt",
               "[HGEFONT]\nBitmap=Raviv\\fonts\\font.png\nChar=\"A\",0,0,1,1,0,0\n"
               "Bitmap=second.png\nChar=\"B\",0,0,1,1,0,0\nChar=\"A\",0,0,8,9,0,0\n");
  {
    BitmapFont font("f.fnt");
    const auto loads = fake.TextureLoads();
    ASSERT_EQ(loads.size(), 2u);
    // The second Bitmap replaces the font's texture, and the later definition of A replaces the
    // earlier letter. After destruction no texture is left alive.
    EXPECT_EQ(font.GetTexture(), loads[1].tex);
    EXPECT_EQ(font.GetSprite('B')->GetTexture(), loads[1].tex);
    EXPECT_EQ(font.GetSprite('A')->GetWidth(), 8);  // the later definition
    EXPECT_EQ(fake.RefCount(), base + 3);           // the font and two letters
  }
  EXPECT_EQ(fake.LiveTextureCount(), 0u);
}

TEST_F(BitmapFontTest, SettersReachEveryLetter) {
  fake.AddFile("f.fnt", "[HGEFONT]\nChar=\"A\",0,0,1,1,0,0\nChar=\"B\",0,0,1,1,0,0\n");
  BitmapFont font("f.fnt");
  // Colour, z and blend mode set on the font reach the quad of each letter.
  font.SetColor(0x80112233);
  font.SetZ(0.25f);
  font.SetBlendMode(5);
  EXPECT_EQ(font.GetColor(), 0x80112233u);
  for (unsigned char c : {'A', 'B'}) {
    font.GetSprite(c)->Render(0, 0);
    const hgeQuad q = fake.Quads().back();
    EXPECT_EQ(q.blend, 5);
    for (const hgeVertex& v : q.v) {
      EXPECT_EQ(v.col, 0x80112233u);
      EXPECT_EQ(v.z, 0.25f);
    }
  }
}

}  // namespace
