#pragma once
// Names for the cases of parameterised tests. A case's name is part of its test's name in CTest, which
// follows a test's timings from run to run by that name. Left to itself, GoogleTest numbers the cases and
// prints a struct parameter as its bytes, heap addresses included: every table names its rows instead.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

// Words and numbers made a valid case name: "a press on an empty seat" -> "APressOnAnEmptySeat",
// "1366x768 at 1308 732.9" -> "1366x768At1308_732_9", "-68" -> "Minus68". Bytes outside ASCII part words.
std::string CaseName(std::string_view words);

// CaseName of its parts streamed one after another with spaces between.
template <class... Parts>
std::string CaseNameOf(const Parts&... parts) {
  std::ostringstream text;
  ((text << parts << ' '), ...);
  return CaseName(text.str());
}

// The name generator of INSTANTIATE_TEST_SUITE_P for table rows that carry their `name`.
struct RowName {
  template <class Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
    return CaseName(info.param.name);
  }
};
