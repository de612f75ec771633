// The resource script's tokenizer and value readers: the script language is the data format, so its
// quirks (keyword prefixes, hexadecimal runs, colour digits) are kept and checked here.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "kit/resources/resource_script_parser.h"
#include "tests/support/fake_engine.h"

namespace {

using T = ScriptToken;
using Tokens = std::vector<std::pair<ScriptToken, std::string>>;

// Fixture for tests that read the fake engine's log; ReadAll turns a whole text into the list of
// (type, text) pairs that the token table compares against.
class ResourceScriptParserTest : public ::testing::Test {
 protected:
  // The fake engine is one shared instance, so it is reset here; otherwise log lines from an
  // earlier test would break the exact LogLines comparisons below.
  void SetUp() override { FakeEngine::Get().Reset(); }

  // Calls GetToken until it returns End and records each token's type with its text. End itself is
  // not recorded, so blank text yields an empty list. The name "test.res" only shows up in log
  // lines.
  static Tokens ReadAll(std::string_view text) {
    ResourceScriptParser parser("test.res", text);
    Tokens tokens;
    while (parser.GetToken() != T::End) tokens.emplace_back(parser.TokenType(), parser.TokenText());
    return tokens;
  }
};

// One row of the token table: the script text, and every token it must yield, in order, before
// End.
struct TokenCase {
  const char* text;
  Tokens tokens;
};

TEST_F(ResourceScriptParserTest, TokenizesAsTheFormatDefines) {
  // Two traced cases. In "12ab-3" the digits 1 and 2 are read, then 'a' turns the run into a
  // string, '-' ends that string, and "-3" starts a new number. In "0x10" the 'x' is no
  // hexadecimal letter, so it ends the number "0" and "x10" is read as a word.
  const std::vector<TokenCase> cases = {
      {"", {}},
      {"  \t\r\n ", {}},
      // A keyword wins whatever follows it: names that begin with one must be quoted.
      {"Sprite1", {{T::ResSprite, "Sprite"}, {T::Number, "1"}}},
      {"filenames", {{T::ParFilename, "filename"}, {T::String, "s"}}},
      {"trueColor", {{T::Bool, "true"}, {T::String, "Color"}}},
      {"Includes", {{T::Include, "Include"}, {T::String, "s"}}},
      {"\"Sprite1\"", {{T::String, "Sprite1"}}},
      // Case decides between resource keywords, parameters and constants.
      {"Sprite sprite RECT rect Texture texture",
       {{T::ResSprite, "Sprite"}, {T::ParSprite, "sprite"}, {T::ConstRect, "RECT"},
        {T::ParRect, "rect"}, {T::ResTexture, "Texture"}, {T::ParTexture, "texture"}}},
      // The table's order: ALPHABLEND and ALPHAADD come before ALPHA.
      {"ALPHABLEND ALPHAADD ALPHA NOZWRITE ZWRITE NOLOOP",
       {{T::BlendAlphaBlend, "ALPHABLEND"}, {T::BlendAlphaAdd, "ALPHAADD"}, {T::ConstAlpha, "ALPHA"},
        {T::BlendNoZWrite, "NOZWRITE"}, {T::BlendZWrite, "ZWRITE"}, {T::ModeNoLoop, "NOLOOP"}}},
      {"true false", {{T::Bool, "true"}, {T::Bool, "false"}}},
      // Numbers take digits, '.' and '-'; a hexadecimal letter turns them into one string.
      {"12 -3.5 .25", {{T::Number, "12"}, {T::Number, "-3.5"}, {T::Number, ".25"}}},
      {"1-2", {{T::Number, "1-2"}}},
      {"80FF0080", {{T::String, "80FF0080"}}},
      {"FF00FF00", {{T::String, "FF00FF00"}}},
      {"1.5e3", {{T::String, "1.5e3"}}},
      {"12ab-3", {{T::String, "12ab"}, {T::Number, "-3"}}},
      {"0x10", {{T::Number, "0"}, {T::String, "x10"}}},
      // Punctuation ends words and numbers.
      {"name:base{a=1,2}",
       {{T::String, "name"}, {T::BasedOn, ":"}, {T::String, "base"}, {T::OpenBlock, "{"},
        {T::String, "a"}, {T::Equals, "="}, {T::Number, "1"}, {T::Separator, ","}, {T::Number, "2"},
        {T::CloseBlock, "}"}}},
      // Quoted strings end at a quote or a line end, which goes with them.
      {"\"a b\"c", {{T::String, "a b"}, {T::String, "c"}}},
      {"\"open\nnext", {{T::String, "open"}, {T::String, "next"}}},
      {"\"to the end", {{T::String, "to the end"}}},
      {"\"\"", {{T::String, ""}}},
      // Comments run to the line end; ';' and '"' inside a word belong to it.
      {"; comment\n  x ; c2\r\ny", {{T::String, "x"}, {T::String, "y"}}},
      {"a;b x\"y", {{T::String, "a;b"}, {T::String, "x\"y"}}},
      {"\\Raviv\\a.png", {{T::String, "\\Raviv\\a.png"}}},
  };
  // Each case gets its own parser through ReadAll, so a failing row cannot disturb the next one;
  // the text is streamed with the failure to name the row.
  for (const TokenCase& c : cases) {
    EXPECT_EQ(ReadAll(c.text), c.tokens) << "text: " << c.text;
  }
}

TEST_F(ResourceScriptParserTest, EndTokenHasEmptyTextAndRepeats) {
  // With one word in the text, the second GetToken is the first to reach the end.
  ResourceScriptParser parser("test.res", "x");
  parser.GetToken();
  EXPECT_EQ(parser.GetToken(), T::End);
  EXPECT_EQ(parser.TokenText(), "");
  // Reading past the end keeps returning End, so a loop such as ReadAll's may check for End at any
  // point.
  EXPECT_EQ(parser.GetToken(), T::End);
}

TEST_F(ResourceScriptParserTest, PutBackReadsTheSameTokenAgain) {
  // Three tokens of different kinds: a quoted string with blanks before it and a space inside, a
  // keyword, and a hexadecimal run. Each is read, put back and read again with the same type and
  // text.
  ResourceScriptParser parser("test.res", "  \"quoted name\" Sprite 80FF0080");
  for (int i = 0; i < 3; ++i) {
    ScriptToken first = parser.GetToken();
    std::string text = parser.TokenText();
    parser.PutBack();
    EXPECT_EQ(parser.GetToken(), first);
    EXPECT_EQ(parser.TokenText(), text);
  }
  // A put-back token is read once more and not again, so after the three rereads the next token is
  // End.
  EXPECT_EQ(parser.GetToken(), T::End);
}

TEST_F(ResourceScriptParserTest, LinesCountLineFeedsOnly) {
  ResourceScriptParser parser("test.res", "a\r\rb\nc ; x\n\"q\nd\r\n\"e\r\nf");
  parser.GetToken();  // a
  EXPECT_EQ(parser.Line(), 1);
  parser.GetToken();  // b: a CR alone starts no line
  EXPECT_EQ(parser.Line(), 1);
  parser.GetToken();  // c
  EXPECT_EQ(parser.Line(), 2);
  parser.GetToken();  // q, whose line feed is consumed with it and not counted
  EXPECT_EQ(parser.Line(), 3);
  parser.GetToken();  // d
  EXPECT_EQ(parser.Line(), 3);
  parser.GetToken();  // e: ends at the CR; its LF is skipped and counted
  EXPECT_EQ(parser.Line(), 4);
  parser.GetToken();  // f
  EXPECT_EQ(parser.Line(), 5);
}

TEST_F(ResourceScriptParserTest, TextEndsAtItsSizeOrAtAZeroByte) {
  // The first ten bytes are "Sprite abc", so the quote and "more" lie outside the first view. A
  // view from byte 10 of length 3 holds the quote and "mo": an unterminated string cut by the
  // view's end.
  const std::string bytes = "Sprite abc\"more";
  EXPECT_EQ(ReadAll(std::string_view(bytes.data(), 10)),
            (Tokens{{T::ResSprite, "Sprite"}, {T::String, "abc"}}));
  ResourceScriptParser quoted("test.res", std::string_view(bytes.data() + 10, 3));
  quoted.GetToken();
  EXPECT_EQ(quoted.TokenText(), "mo");
  // The view holds all seven bytes, but the zero byte after "one" ends the text.
  EXPECT_EQ(ReadAll(std::string_view("one\0two", 7)), (Tokens{{T::String, "one"}}));
}

TEST_F(ResourceScriptParserTest, LongTokensAreCutWithOneLogLine) {
  // The same 300-character word appears twice, quoted and then bare, followed by "next".
  const std::string longWord(300, 'w');
  const std::string text = "\"" + longWord + "\" " + longWord + " next";
  ResourceScriptParser parser("long.res", text);
  parser.GetToken();
  // Both forms are cut to 127 characters and the rest of each word is consumed. This is why the
  // token after the bare word is "next" and not the leftover w's.
  EXPECT_EQ(parser.TokenText(), std::string(127, 'w'));
  parser.PutBack();
  parser.GetToken();  // read again: no second line
  parser.GetToken();
  EXPECT_EQ(parser.TokenText(), std::string(127, 'w'));
  EXPECT_EQ(parser.GetToken(), T::String);
  EXPECT_EQ(parser.TokenText(), "next");
  const std::string line = "long.res, line 1: Token '" + std::string(127, 'w') +
                           "' is too long and has been cut to 127 characters.";
  EXPECT_EQ(FakeEngine::Get().LogLines(), (std::vector<std::string>{line, line}));
}

TEST_F(ResourceScriptParserTest, ErrorLineNamesScriptLineAndToken) {
  ResourceScriptParser parser("Raviv\\content.packet", "\n\nword");
  parser.GetToken();
  parser.ScriptError("Unsupported value ", ".");
  parser.GetToken();
  // At End the token is shown as '<EOF>' rather than as its empty text.
  parser.ScriptError("'}' missed, ", " encountered.");
  EXPECT_EQ(FakeEngine::Get().LogLines(),
            (std::vector<std::string>{"Raviv\\content.packet, line 3: Unsupported value 'word'.",
                                      "Raviv\\content.packet, line 3: '}' missed, '<EOF>' encountered."}));
}

TEST(ResourceScriptValues, Integers) {
  // ScriptInteger reads a leading integer and ignores the rest: "3.9" stops at '.', "12ab" at 'a'
  // and "1-2" at the second character. A leading space and '+' are accepted, text with no digits
  // gives 0, and values beyond int are clamped to INT_MAX or INT_MIN.
  const std::vector<std::pair<std::string, int>> cases = {
      {"12", 12},   {"-7", -7},  {"3.9", 3},       {"12ab", 12},         {"abc", 0},
      {"", 0},      {" 5", 5},   {"+4", 4},        {"1-2", 1},           {"99999999999", INT_MAX},
      {"-99999999999", INT_MIN},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ScriptInteger(text), value) << text;
}

TEST(ResourceScriptValues, Floats) {
  // ScriptFloat reads a leading decimal number. "1.5e3" gives 1500 even though the tokenizer keeps
  // it as one string, "3-4" stops at the '-', and "0x10" stops after the 0. "inf", the overflowing
  // "1e999" and a lone "-" all give 0 rather than an infinity.
  const std::vector<std::pair<std::string, float>> cases = {
      {"1.5", 1.5f}, {"-0.25", -0.25f}, {".5", 0.5f}, {"1.5e3", 1500.0f}, {"3-4", 3.0f},
      {"12", 12.0f}, {"abc", 0.0f},     {"", 0.0f},   {"0x10", 0.0f},    {"inf", 0.0f},
      {"1e999", 0.0f}, {"-", 0.0f},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ScriptFloat(text), value) << text;
}

TEST(ResourceScriptValues, Booleans) {
  // Only the first character counts: any text starting with 't' or 'T' is true, so "tomato" is
  // true while "yes" and "1" are false.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"true", true}, {"True", true}, {"T", true},   {"t", true},  {"tomato", true},
      {"false", false}, {"F", false}, {"yes", false}, {"1", false}, {"", false},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ScriptBool(text), value) << text;
}

TEST(ResourceScriptValues, Colors) {
  // Each character is taken as a hexadecimal digit and shifted in from the right, so only the last
  // eight remain in the 32 bits. "123456789" loses its leading 1 and gives 0x23456789, and "12"
  // gives 0x12.
  const std::vector<std::pair<std::string, uint32_t>> cases = {
      {"FF00FF00", 0xFF00FF00u}, {"80FF0080", 0x80FF0080u}, {"ff00ff00", 0xFF00FF00u},
      {"12", 0x12u},             {"", 0u},                  {"123456789", 0x23456789u},
      // Characters beyond the hexadecimal digits: 'g'..'z' and 'G'..'Z' fold to 15 except where the
      // byte arithmetic lands in 10..15 ('h' gives 10); below '0' the sign bits fill the value.
      {"x1", 0xF1u},             {"h", 0xAu},               {"G", 0xFu},
      {"-1", 0xFFFFFFD1u},       {"\x80", 0xFu},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ScriptColor(text), value) << text;
}

struct ValueCase {
  // text is the script, start the flags value passed in, and result the value expected back.
  const char* text;
  int start;
  int result;
  const char* next;  // the token after the list
};

TEST_F(ResourceScriptParserTest, FlagListsApplyConstantsToTheCurrentValue) {
  // Each list starts with '=' and takes constants joined by ','. It ends at the first constant not
  // followed by ',', and the token after that constant stays unread. A constant sets or clears
  // flags in the passed value: from 7, COLORMUL and ALPHAADD leave 4, and from 6, NOZWRITE leaves
  // 2. When the first token is not '=', as in the last case, it is put back and the start value
  // comes back unchanged.
  const std::vector<ValueCase> blend = {
      {"= COLORADD, ALPHABLEND, ZWRITE }", 2, 7, "}"},
      {"= COLORMUL, ALPHAADD }", 7, 4, "}"},
      {"= NOZWRITE filename", 6, 2, "filename"},
      {"ALPHABLEND }", 0, 0, "ALPHABLEND"},
  };
  for (const ValueCase& c : blend) {
    ResourceScriptParser parser("test.res", c.text);
    EXPECT_EQ(parser.ReadBlendMode(c.start), c.result) << c.text;
    parser.GetToken();
    EXPECT_EQ(parser.TokenText(), c.next) << c.text;
  }
  const std::vector<ValueCase> mode = {
      {"= REVERSE, PINGPONG }", 4, 7, "}"},
      {"= NOLOOP }", 4, 0, "}"},
      {"= FORWARD, NOPINGPONG, LOOP fps", 3, 4, "fps"},
  };
  for (const ValueCase& c : mode) {
    ResourceScriptParser parser("test.res", c.text);
    EXPECT_EQ(parser.ReadAnimationMode(c.start), c.result) << c.text;
    parser.GetToken();
    EXPECT_EQ(parser.TokenText(), c.next) << c.text;
  }
  // Every constant in these lists belongs to its list, so nothing was logged.
  EXPECT_TRUE(FakeEngine::Get().LogLines().empty());
}

TEST_F(ResourceScriptParserTest, FlagListReportsOtherTokensAndGoesOn) {
  // LOOP belongs to animation modes and RECT to neither list. Each is logged as unsupported and
  // skipped, and the list goes on, even across the line break after RECT, so ZWRITE and COLORADD
  // still raise 2 to 7.
  ResourceScriptParser parser("test.res", "= LOOP, ZWRITE, RECT\n, COLORADD }");
  EXPECT_EQ(parser.ReadBlendMode(2), 7);
  EXPECT_EQ(FakeEngine::Get().LogLines(),
            (std::vector<std::string>{"test.res, line 1: Unsupported value 'LOOP'.",
                                      "test.res, line 1: Unsupported value 'RECT'."}));
}

TEST_F(ResourceScriptParserTest, ValuesSkipOneTokenBeforeEach) {
  // Each Read call consumes one token before its value: '=' or ',' here, and for the last value
  // the word "x".
  ResourceScriptParser parser("test.res",
                              "= \"a b.png\" = 12 = 1.5, -2 = true, F = 80FF0080 = 12 x 34");
  EXPECT_EQ(parser.ReadString(), "a b.png");
  EXPECT_EQ(parser.ReadInteger(), 12);
  EXPECT_EQ(parser.ReadFloat(), 1.5f);
  EXPECT_EQ(parser.ReadFloat(), -2.0f);
  // The first ReadBool takes "true"; the second takes "F", which does not start with 't' or 'T'
  // and so reads false.
  EXPECT_TRUE(parser.ReadBool());
  EXPECT_FALSE(parser.ReadBool());
  // The hexadecimal run arrives as a string token and is read as a colour.
  EXPECT_EQ(parser.ReadColor(), 0x80FF0080u);
  // The separator is not looked at: any one token stands in for it.
  EXPECT_EQ(parser.ReadInteger(), 12);
  EXPECT_EQ(parser.ReadInteger(), 34);
}

}  // namespace
