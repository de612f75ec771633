#include "kit/engine/string_table.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/fake_engine.h"

namespace {

class StringTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.Reset();
    base = fake.RefCount();
  }
  void TearDown() override {
    EXPECT_EQ(fake.RefCount(), base);
    EXPECT_EQ(fake.OutstandingResources(), 0u);
  }
  std::string Get(const StringTable& table, const char* name) {
    const char* value = table.GetString(name);
    return value ? value : "<none>";
  }

  FakeEngine& fake = FakeEngine::Get();
  int base = 0;
};

TEST_F(StringTableTest, ReadsEntriesCommentsEscapesAndFoldedLines) {
  fake.AddFile("t.txt",
               "[HGESTRINGTABLE]\r\n"
               "; a comment = \"not an entry\"\r\n"
               "hello = \"Hello\\nWorld\"\r\n"
               "quote=\"say \\\"hi\\\" \\\\ \\q\"\r\n"
               "\r\n"
               "folded = \"one  \r\n  two\t\n\n three\"\r\n"
               "first=\"\r\n x\"\r\n"
               "kept=\"a\\n\r\nb\"\r\n"
               "empty=\"\"\r\n");
  StringTable table("t.txt");
  EXPECT_EQ(Get(table, "hello"), "Hello\nWorld");
  // An unknown escape such as \q gives just the letter.
  EXPECT_EQ(Get(table, "quote"), "say \"hi\" \\ q");
  // Each run of spaces, tabs and line breaks inside the quotes becomes one space.
  EXPECT_EQ(Get(table, "folded"), "one two three");
  // A break right after the opening quote still gives one space, and the blank before x joins that
  // same run.
  EXPECT_EQ(Get(table, "first"), " x");
  // The escaped \n stays a newline, while the real break after it becomes a space.
  EXPECT_EQ(Get(table, "kept"), "a\n b");
  EXPECT_EQ(Get(table, "empty"), "");
  // The comment line makes no entry, not even under the name ';'.
  EXPECT_EQ(Get(table, ";"), "<none>");
  EXPECT_EQ(Get(table, "Hello"), "<none>");  // names compare exactly
  EXPECT_TRUE(fake.LogLines().empty());
}

TEST_F(StringTableTest, LongNamesKeepTheirFirst63Characters) {
  const std::string name70(70, 'n');
  fake.AddFile("t.txt", "[HGESTRINGTABLE]\n" + name70 + "=\"v\"\nnext=\"w\"");
  StringTable table("t.txt");
  // A 70-character name is stored under its first 63, and the parser still finds the entry that
  // follows.
  EXPECT_EQ(Get(table, name70.substr(0, 63).c_str()), "v");
  EXPECT_EQ(Get(table, name70.c_str()), "<none>");
  EXPECT_EQ(Get(table, "next"), "w");
}

TEST_F(StringTableTest, TheNewestEntryOfANameWins) {
  fake.AddFile("t.txt", "[HGESTRINGTABLE]\na=\"1\"\na=\"2\"\n");
  StringTable table("t.txt");
  EXPECT_EQ(Get(table, "a"), "2");
}

TEST_F(StringTableTest, ReadingStopsAtTheEndOfTheLoadedBytes) {
  struct Case {
    const char* text;
    const char* name;
    const char* value;
  };
  const Case cases[] = {
      {"[HGESTRINGTABLE]", "a", "<none>"},                 // the header alone
      {"[HGESTRINGTABLE]\n", "a", "<none>"},
      {"[HGESTRINGTABLE]\na=\"open", "a", "open"},         // no closing quote
      {"[HGESTRINGTABLE]\na=\"ends \\", "a", "ends "},     // a backslash as the last byte
      {"[HGESTRINGTABLE]\na=\"x\";tail", "a", "x"},        // a comment to the end
      {"[HGESTRINGTABLE]\na=\"\n", "a", " "},
      {"[HGESTRINGTABLE]Xa=\"1\"", "a", "1"},              // one character after the header is skipped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    fake.AddFile("t.txt", c.text);
    StringTable table("t.txt");
    // Entries cut short by the end of the bytes keep what was read, and none of these endings
    // counts as a format error.
    EXPECT_EQ(Get(table, c.name), c.value);
  }
  EXPECT_TRUE(fake.LogLines().empty());
}

TEST_F(StringTableTest, FormatErrorsAreLoggedAndKeepTheEntriesBefore) {
  struct Case {
    const char* text;
    bool keepsFirst;
  };
  const Case cases[] = {
      {"", false},
      {"[HGESTRING", false},
      {"[hgestringtable]\na=\"1\"", false},
      {"[HGESTRINGTABLE]\na=\"1\"\nb \"2\"", true},    // no '='
      {"[HGESTRINGTABLE]\na=\"1\"\nb = 2", true},      // no quote
      {"[HGESTRINGTABLE]\na=\"1\"\nb", true},          // a name at the end
      {"[HGESTRINGTABLE]\na=\"1\"\nb =", true},
  };
  // An empty file, a cut header and a lowercase header fail before any entry, so a is missing; the
  // later cases fail on b after a is stored.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Reset inside the loop, so the log holds only this case's line.
    fake.Reset();
    fake.AddFile("Raviv\\t.txt", c.text);
    StringTable table("Raviv\\t.txt");
    EXPECT_EQ(Get(table, "a"), c.keepsFirst ? "1" : "<none>");
    EXPECT_EQ(Get(table, "b"), "<none>");
    EXPECT_EQ(fake.LogLines(),
              std::vector<std::string>{"String table Raviv\\t.txt has incorrect format."});
  }
  fake.Reset();
  StringTable missing("none.txt");  // the engine's line, none of the table's
  EXPECT_EQ(fake.LogLines(), std::vector<std::string>{"Resource_Load: none.txt cannot be read"});
}

}  // namespace
