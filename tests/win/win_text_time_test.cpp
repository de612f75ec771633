// Code page 936 conversions and the clocks.

#include <gtest/gtest.h>
#include <time.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/text_convert.h"
#include "platform/win/winapi.h"
#include "tests/win/win_test_env.h"

namespace {

// Narrow literals of this build are code page 936 bytes.
const char kGbk[] = "快乐的鱼 fish";
// The same text as kGbk, in UTF-16; every conversion test below compares its result against this
// pair.
const char16_t kUtf16[] = u"快乐的鱼 fish";

TEST(CodePage, ChineseRoundTrip) {
  // A length of -1 makes the terminator part of the input, and a null buffer with size 0 only asks
  // for the size needed, so units is the character count plus one.
  const int units = MultiByteToWideChar(CP_ACP, 0, kGbk, -1, nullptr, 0);
  ASSERT_EQ(units, static_cast<int>(std::char_traits<char16_t>::length(kUtf16)) + 1) << "with the terminator";
  std::u16string wide(static_cast<size_t>(units), u'\0');
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, kGbk, -1, &wide[0], units), units);
  // Building from c_str() stops at the first zero, so the terminator the call wrote is not part of
  // the comparison.
  EXPECT_EQ(std::u16string(wide.c_str()), kUtf16);

  const int bytes = WideCharToMultiByte(CP_ACP, 0, kUtf16, -1, nullptr, 0, nullptr, nullptr);
  // sizeof kGbk counts the literal's terminator, which matches the -1 input length used above.
  ASSERT_EQ(bytes, static_cast<int>(sizeof kGbk));
  std::string narrow(static_cast<size_t>(bytes), '\0');
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, kUtf16, -1, &narrow[0], bytes, nullptr, nullptr), bytes);
  EXPECT_STREQ(narrow.c_str(), kGbk);
}

TEST(CodePage, NeverWritesPastTheBuffer) {
  char16_t wide[8];
  for (char16_t& u : wide) u = 0xAAAA;
  // Four units cannot hold the text and its terminator, so the call returns 0; units 4 to 7 must
  // keep the 0xAAAA fill.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, kGbk, -1, wide, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  for (int i = 4; i < 8; ++i) EXPECT_EQ(wide[i], 0xAAAA);

  char narrow[8];
  std::memset(narrow, 0x55, sizeof narrow);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, kUtf16, 3, narrow, 5, nullptr, nullptr), 0) << "three characters need six";
  for (int i = 5; i < 8; ++i) EXPECT_EQ(narrow[i], 0x55);
  // Two characters take exactly four bytes, and with an explicit length no terminator is added, so
  // the result is 4 and equals the first four bytes of kGbk.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, kUtf16, 2, narrow, 4, nullptr, nullptr), 4);
  EXPECT_EQ(std::string(narrow, 4), std::string(kGbk, 4));
}

TEST(CodePage, CharactersOutsideThePageAndBrokenInput) {
  const char16_t outside[] = u"a😀\xD800" u"b";  // an emoji and a lone surrogate
  BOOL usedDefault = FALSE;
  char narrow[16] = {};
  const int bytes = WideCharToMultiByte(CP_ACP, 0, outside, -1, narrow, sizeof narrow, nullptr, &usedDefault);
  // Traced: "a" stays, the emoji's surrogate pair becomes one '?', the lone surrogate another '?',
  // then "b" and the terminator, which makes 5 bytes, with usedDefault set.
  EXPECT_STREQ(narrow, "a??b");
  EXPECT_EQ(bytes, 5);
  EXPECT_TRUE(usedDefault);

  const char broken[] = {'x', static_cast<char>(0xD6), 0};  // a lead byte without its trail
  char16_t wide[8] = {};
  // Without MB_ERR_INVALID_CHARS, the cut lead byte becomes U+FFFD and both units are counted;
  // with the flag, the same two bytes make the call fail.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, broken, 2, wide, 8), 2);
  EXPECT_EQ(wide[0], u'x');
  EXPECT_EQ(wide[1], 0xFFFD);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, broken, 2, wide, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  EXPECT_EQ(MultiByteToWideChar(12345, 0, broken, 2, wide, 8), 0) << "unknown code page";
}

// A narrow literal here is code page 936: text that is to be read as UTF-8 is spelled u8"...".
TEST(CodePage, NarrowLiteralsAreAnsiAndU8LiteralsAreUtf8) {
  EXPECT_EQ(winport::Utf16FromAnsi(kGbk), kUtf16);
  EXPECT_EQ(winport::Utf16FromUtf8(u8"快乐的鱼 fish"), kUtf16);
  EXPECT_NE(winport::Utf16FromUtf8(kGbk), kUtf16) << "936 bytes are no UTF-8";
  EXPECT_EQ(winport::Utf8FromAnsi(kGbk), std::string(u8"快乐的鱼 fish"));
}

// Every conversion starts afresh: a broken or incomplete sequence, or a character the target lacks,
// leaves nothing behind for the next one.
TEST(CodePage, AFailedConversionLeavesNothingForTheNext) {
  const std::string utf8 = u8"快乐的鱼 fish";
  // Two of the three UTF-8 bytes of the first character; the expected result has one U+FFFD for
  // each kept byte.
  const std::string cutUtf8 = utf8.substr(0, 2);   // a character cut short at the end
  const std::string cutGbk(kGbk, 1);               // a lead byte alone
  const std::string badUtf8 = "\xE5\xBF" + utf8;  // a character without its last byte, then text
  const std::u16string loneSurrogate = u"a\xD800";
  // A second round has to give the same answers, which shows that no decoder state is left over
  // from a failed call.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(winport::Utf16FromUtf8(cutUtf8), u"\xFFFD\xFFFD");
    EXPECT_EQ(winport::Utf16FromUtf8(utf8), kUtf16);
    EXPECT_EQ(winport::Utf16FromAnsi(cutGbk), u"\xFFFD");
    EXPECT_EQ(winport::Utf16FromAnsi(kGbk), kUtf16);
    // The two cut bytes give two U+FFFD, and the complete text after them still decodes unchanged.
    EXPECT_EQ(winport::Utf16FromUtf8(badUtf8), u"\xFFFD\xFFFD" + std::u16string(kUtf16));
    EXPECT_EQ(winport::Utf16FromUtf8(utf8), kUtf16);
    // A lone surrogate turns into '?' in code page 936 but into U+FFFD in UTF-8.
    EXPECT_EQ(winport::AnsiFromUtf16(loneSurrogate), "a?");
    EXPECT_EQ(winport::AnsiFromUtf16(kUtf16), kGbk);
    EXPECT_EQ(winport::Utf8FromUtf16(loneSurrogate), u8"a\uFFFD");
    EXPECT_EQ(winport::Utf8FromUtf16(kUtf16), utf8);
    char16_t wide[32];
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, badUtf8.data(), -1, wide, 32), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    // A good conversion right after the flagged failure must still succeed.
    EXPECT_EQ(winport::Utf16FromUtf8(utf8), kUtf16);
  }
}

// The engine thread and the main thread convert at the same time, broken text among the good.
TEST(CodePage, ThreadsConvertSideBySide) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 2000;
  const std::string utf8 = u8"快乐的鱼 fish";
  // Four bytes keep the first character whole plus one byte of the second, and three 936 bytes
  // keep the first character plus a lone lead byte, so both expect "快" and one U+FFFD.
  const std::string brokenUtf8 = utf8.substr(0, 4);
  const std::string brokenGbk(kGbk, 3);
  // Each thread counts only into its own slot, and the slots are read after every join.
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        if (winport::Utf16FromUtf8(brokenUtf8) != u"快\xFFFD") ++wrong[t];
        if (winport::Utf16FromUtf8(utf8) != kUtf16) ++wrong[t];
        if (winport::Utf16FromAnsi(brokenGbk) != u"快\xFFFD") ++wrong[t];
        if (winport::Utf16FromAnsi(kGbk) != kUtf16) ++wrong[t];
        if (winport::AnsiFromUtf16(kUtf16) != kGbk) ++wrong[t];
        if (winport::Utf8FromUtf16(kUtf16) != utf8) ++wrong[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

TEST(Clocks, WallClockCountsTimeNotCpu) {
  const long start = WinClock();
  const DWORD tickStart = timeGetTime();
  Sleep(200);  // an idle CPU: clock() of Linux would hardly move
  const long elapsed = WinClock() - start;
  // 190 leaves room for timer slack below the 200 ms sleep, and 2000 caps a slow machine.
  EXPECT_GE(elapsed, 190);
  EXPECT_LT(elapsed, 2000);
  const DWORD ticks = timeGetTime() - tickStart;
  EXPECT_GE(ticks, 190u);
  EXPECT_LT(ticks, 2000u);
}

// The value the injected clock returns; the test moves it by hand.
uint64_t fakeNow = 0;
uint64_t FakeClock() { return fakeNow; }

TEST(Clocks, InjectedClockDrivesAllAndWraps) {
  // This is 2^32 + 5: timeGetTime and GetTickCount keep the low 32 bits (5), while WinClock
  // returns the whole count.
  fakeNow = 0x1'0000'0005ull;
  SetMillisecondClockForTesting(FakeClock);
  EXPECT_EQ(timeGetTime(), 5u);
  EXPECT_EQ(GetTickCount(), 5u);
  EXPECT_EQ(WinClock(), static_cast<long>(0x1'0000'0005ll));
  // Moving the fake clock 250 ms on gives 5 + 250 = 255.
  fakeNow += 250;
  EXPECT_EQ(timeGetTime(), 255u);
  // A null clock puts the real one back, and WinClock then falls under an hour (3,600,000 ms), far
  // below the fake value.
  SetMillisecondClockForTesting(nullptr);
  EXPECT_LT(WinClock(), 1000L * 3600);
}

TEST(Clocks, LocalTimeIsToday) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  const time_t seconds = ::time(nullptr);
  tm local;
  ::localtime_r(&seconds, &local);
  // Year and month are checked against the C library's local time for the same moment, and
  // milliseconds against their range.
  EXPECT_EQ(now.wYear, local.tm_year + 1900);
  EXPECT_EQ(now.wMonth, local.tm_mon + 1);
  EXPECT_LT(now.wMilliseconds, 1000);
}

}  // namespace
