// Wide printf formatting of the fonts' Print.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "kit/text/wide_format.h"

namespace {

// Wraps FormatWideV with a 256-unit buffer and returns the text up to its terminator. va_start and
// va_end bracket the single pass over the arguments.
std::u16string Format(const char16_t* format, ...) {
  char16_t buffer[256];
  va_list args;
  va_start(args, format);
  FormatWideV(buffer, 256, format, args);
  va_end(args);
  return buffer;
}

// %I64d takes a 64-bit argument, %hs takes narrow code page 936 bytes, and a null %s prints
// "(null)". An unknown conversion or a trailing % is copied as it stands.
TEST(WideFormat, ConversionsAsTheWidePrintfOfTheOriginalPlatform) {
  EXPECT_EQ(Format(u"%d|%5d|%-5d|%05d", -7, 42, 42, 42), u"-7|   42|42   |00042");
  EXPECT_EQ(Format(u"%I64d", LLONG_MIN), u"-9223372036854775808");
  EXPECT_EQ(Format(u"%I64dms", 40LL), u"40ms");
  EXPECT_EQ(Format(u"%lld %llu", -1LL, ULLONG_MAX), u"-1 18446744073709551615");
  EXPECT_EQ(Format(u"%u %x %X %o %#x", 4000000000u, 255u, 255u, 8u, 255u), u"4000000000 ff FF 10 0xff");
  EXPECT_EQ(Format(u"%.2f %e %g", 3.14159, 1500.0, 0.5), u"3.14 1.500000e+03 0.5");
  EXPECT_EQ(Format(u"%s:%s", u"喇叭", u"潮水即将来袭"), u"喇叭:潮水即将来袭");
  EXPECT_EQ(Format(u"[%4s][%-4s][%.1s]", u"资", u"资", u"资源"), u"[   资][资   ][资]");
  EXPECT_EQ(Format(u"%c%c", u'资', 'A'), u"资A");
  EXPECT_EQ(Format(u"%hs", "资源加载失败"), u"资源加载失败");  // code page 936 bytes
  EXPECT_EQ(Format(u"%*d|%.*s", 4, 7, 1, u"AB"), u"   7|A");
  EXPECT_EQ(Format(u"100%% %s", static_cast<const char16_t*>(nullptr)), u"100% (null)");
  EXPECT_EQ(Format(u"%q %"), u"%q %");
}

// When the result does not fit, FormatWide returns -1 and keeps size - 1 units plus the
// terminator, so a size of 6 holds five ideographs. 12345 fits exactly and returns 5. A size of 1
// leaves only the terminator.
TEST(WideFormat, ResultIsCutToTheBufferAndTerminated) {
  char16_t buffer[6];
  EXPECT_EQ(FormatWide(buffer, 6, u"%s", u"资源加载失败!"), -1);
  EXPECT_EQ(std::u16string(buffer), u"资源加载失");
  EXPECT_EQ(FormatWide(buffer, 6, u"%d", 12345), 5);
  EXPECT_EQ(std::u16string(buffer), u"12345");
  EXPECT_EQ(FormatWide(buffer, 1, u"abc"), -1);
  EXPECT_EQ(buffer[0], 0);
}

}  // namespace
