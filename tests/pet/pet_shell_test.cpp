// The hall title from the pet's command line.

#include <gtest/gtest.h>

#include "pet/pet_shell.h"

namespace {

struct TitleCase {
  const char* commandLine;
  const char* title;
};

class ExtractTitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(ExtractTitleTest, GivesTheRestOfTheFirstTitleWord) {
  EXPECT_EQ(ExtractTitleArgument(GetParam().commandLine), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ExtractTitleTest,
    ::testing::Values(TitleCase{"/Title:大厅", "大厅"}, TitleCase{"-x /Title:大厅", "大厅"},
                      TitleCase{"/Title:游戏 大厅", "游戏"},    // a space ends the title
                      TitleCase{"/title:大厅", ""},             // the switch's case counts
                      TitleCase{"/Title:", ""}, TitleCase{"/Titl", ""}, TitleCase{"", ""},
                      TitleCase{"/Title:a /Title:b", "a"},      // only the first is read
                      TitleCase{"x/Title:a", ""},               // it must begin the word
                      TitleCase{"/Title:a;rm -rf $HOME", "a;rm"}));  // kept as bytes, never run

}  // namespace
