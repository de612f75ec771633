// The hall title from the pet's command line.

#include <gtest/gtest.h>

#include "pet/pet_shell.h"
#include "tests/support/case_name.h"

namespace {

struct TitleCase {
  const char* name;
  const char* commandLine;
  const char* title;
};

class ExtractTitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(ExtractTitleTest, GivesTheRestOfTheFirstTitleWord) {
  EXPECT_EQ(ExtractTitleArgument(GetParam().commandLine), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ExtractTitleTest,
    ::testing::Values(TitleCase{"Alone", "/Title:大厅", "大厅"},
                      TitleCase{"AfterAnotherSwitch", "-x /Title:大厅", "大厅"},
                      TitleCase{"ASpaceEndsTheTitle", "/Title:游戏 大厅", "游戏"},
                      TitleCase{"TheSwitchsCaseCounts", "/title:大厅", ""},
                      TitleCase{"EmptyTitle", "/Title:", ""}, TitleCase{"ShortSwitch", "/Titl", ""},
                      TitleCase{"EmptyLine", "", ""},
                      TitleCase{"OnlyTheFirstIsRead", "/Title:a /Title:b", "a"},
                      TitleCase{"ItMustBeginTheWord", "x/Title:a", ""},
                      TitleCase{"KeptAsBytesNeverRun", "/Title:a;rm -rf $HOME", "a;rm"}),
    RowName());

}  // namespace
