// Folders, file copy and search, and private ini files.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/win/winapi.h"
#include "tests/support/case_name.h"
#include "tests/support/child_process.h"
#include "tests/win/win_test_env.h"

namespace {

// Binary mode writes the bytes exactly as given, so the "\r", "\n" and "\r\n" line ends that the
// ini cases depend on reach the file unchanged.
void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// A fresh folder below the private temporary folder, in Windows form with a trailing backslash.
class Folder : public ::testing::Test {
 protected:
  // The static counter is shared by every fixture built on Folder, so each test gets its own
  // "caseN\" folder. mkdir must return 0, which fails the test if that folder already exists. Both
  // path forms end in a separator, so a file name can simply be appended.
  void SetUp() override {
    char temp[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
    static int counter = 0;
    windows = std::string(temp) + "case" + std::to_string(++counter) + "\\";
    linux = ResolveWindowsPath(windows) + "/";
    ASSERT_EQ(::mkdir(linux.c_str(), 0700), 0) << linux;
  }
  // The Windows form, such as the temporary folder followed by "case3\", which is handed to the
  // API under test.
  std::string windows;
  // The same folder resolved to its Linux path with a trailing "/", used to set up and read back
  // files directly.
  std::string linux;
};

// The returned length leaves out the terminator. With a buffer of 3, the call instead returns the
// size needed: for a path of length L it returns L+1.
TEST(Folders, TempFolderIsPrivateAndWindowsShaped) {
  char temp[MAX_PATH];
  const DWORD length = GetTempPathA(MAX_PATH, temp);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(temp[0], '\\');
  EXPECT_EQ(temp[length - 1], '\\');
  struct stat st;
  ASSERT_EQ(::stat(ResolveWindowsPath(temp).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(GetTempPathA(3, temp), length + 1) << "too small: the size needed";

  char16_t wide[MAX_PATH];
  EXPECT_EQ(GetTempPathW(MAX_PATH, wide), length);
}

TEST(Folders, ModuleAndCurrentFolder) {
  char module[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, module, MAX_PATH);
  ASSERT_GT(length, 0u);
  const std::string name(module, length);
  EXPECT_EQ(name.substr(name.rfind('\\') + 1), "win_files_test");
  EXPECT_EQ(::access(ResolveWindowsPath(name).c_str(), X_OK), 0);

  char cut[8];
  // With 8 bytes the name is cut to 7 characters plus a terminator. The call returns the buffer
  // size and sets ERROR_INSUFFICIENT_BUFFER rather than writing past the end.
  EXPECT_EQ(GetModuleFileNameA(nullptr, cut, sizeof cut), sizeof cut);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(cut[7], '\0');

  char16_t wide[MAX_PATH];
  EXPECT_EQ(GetModuleFileNameW(nullptr, wide, MAX_PATH), length);

  char cwd[PATH_MAX];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  // Asked with size 0, the call gives the size needed including the terminator. The real call then
  // returns one less, the characters copied.
  const DWORD needed = GetCurrentDirectoryA(0, nullptr);
  std::vector<char> current(needed);
  EXPECT_EQ(GetCurrentDirectoryA(needed, current.data()), needed - 1);
  EXPECT_EQ(ResolveWindowsPath(current.data()), cwd);
}

TEST(Folders, WindowsFolderHoldsTheSongFontCollection) {
  char windows[MAX_PATH];
  const UINT length = GetWindowsDirectoryA(windows, MAX_PATH);
  ASSERT_GT(length, 0u);
  // The folder and file names are given in mixed case. The first four bytes must be the TrueType
  // collection tag "ttcf".
  const std::string font = ResolveWindowsPath(std::string(windows) + "\\fonts\\SIMSUN.TTC");
  std::ifstream in(font, std::ios::binary);
  char tag[4] = {};
  in.read(tag, 4);
  EXPECT_EQ(std::string(tag, 4), "ttcf") << font;
}

// "A.BIN" finds a.bin, so source names match without regard to case. With TRUE the copy refuses an
// existing target and leaves it untouched. A missing source makes the copy fail.
TEST_F(Folder, CopyFileReplacesOnlyWhenAsked) {
  WriteFile(linux + "a.bin", "first");
  WriteFile(linux + "b.bin", "old");
  EXPECT_FALSE(CopyFileA((windows + "A.BIN").c_str(), (windows + "b.bin").c_str(), TRUE));
  EXPECT_EQ(ReadWholeFile(linux + "b.bin"), "old");
  EXPECT_TRUE(CopyFileA((windows + "A.BIN").c_str(), (windows + "b.bin").c_str(), FALSE));
  EXPECT_EQ(ReadWholeFile(linux + "b.bin"), "first");
  EXPECT_TRUE(CopyFileA((windows + "a.bin").c_str(), (windows + "NEW.bin").c_str(), TRUE));
  EXPECT_EQ(ReadWholeFile(linux + "NEW.bin"), "first");
  EXPECT_FALSE(CopyFileA((windows + "missing").c_str(), (windows + "c.bin").c_str(), FALSE));
}

// "*.ptc" matches b.PTC, a.ptc, D.Ptc and the folder sub.ptc, but not e.ptcx or c.txt. The results
// come in case-blind name order, a, b, D, sub, and a "/" marks the folder in the list.
TEST_F(Folder, FindFilesMatchesWithoutCaseInNameOrder) {
  for (const char* name : {"b.PTC", "a.ptc", "c.txt", "D.Ptc", "e.ptcx"}) WriteFile(linux + name, "x");
  ::mkdir((linux + "sub.ptc").c_str(), 0700);

  std::vector<std::string> found;
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA((windows + "*.ptc").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  do {
    found.push_back(std::string(data.cFileName) + ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "/" : ""));
  } while (FindNextFileA(search, &data));
  // The loop ends when FindNextFileA fails, and that failure must report ERROR_NO_MORE_FILES
  // rather than some other error.
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(search));
  EXPECT_EQ(found, (std::vector<std::string>{"a.ptc", "b.PTC", "D.Ptc", "sub.ptc/"}));

  WIN32_FIND_DATAW wide;
  const std::u16string pattern = u"*.TXT";
  std::u16string widePattern;
  // Each byte of the Windows path becomes one UTF-16 unit to form the wide pattern.
  for (char c : windows) widePattern += static_cast<char16_t>(c);
  search = FindFirstFileW((widePattern + pattern).c_str(), &wide);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(std::u16string(wide.cFileName), u"c.txt");
  EXPECT_FALSE(FindNextFileW(search, &wide));
  FindClose(search);

  // A pattern with no match returns INVALID_HANDLE_VALUE and sets ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(FindFirstFileA((windows + "*.none").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// Each case: the file before, the writes (section, key, value; null key or value removes), the file after.
struct IniWrite {
  // A null key removes the whole section, and a null value removes just the key.
  const char* section;
  const char* key;
  const char* value;
};
// The expected file is compared byte for byte, line ends included.
struct IniCase {
  const char* name;
  const char* before;  // null: no file
  std::vector<IniWrite> writes;
  const char* after;
};

// Makes gtest print only the case name for a failing parameter, instead of its raw bytes.
void PrintTo(const IniCase& c, std::ostream* os) { *os << c.name; }

class IniWrites : public Folder, public ::testing::WithParamInterface<IniCase> {};

// The writes go in order to one file, and each must succeed before the whole file is compared.
TEST_P(IniWrites, ProduceTheWindowsFile) {
  const IniCase& c = GetParam();
  const std::string file = windows + "setting.ini";
  if (c.before) WriteFile(linux + "setting.ini", c.before);
  for (const IniWrite& w : c.writes) EXPECT_TRUE(WritePrivateProfileStringA(w.section, w.key, w.value, file.c_str()));
  EXPECT_EQ(ReadWholeFile(linux + "setting.ini"), c.after);
}

// Section and key names match without regard to case, but a replaced line takes the written key's
// spelling ("sound=0" under "[config]"). A new key goes after the section's last key and before
// any blank line. New lines follow the file's own line ends, and a file with none gets "\r\n". A
// value is cut at its first line break, so "v\r\n[evil]" stores only "v".
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWrites,
    ::testing::Values(
        IniCase{"NewFileAndSection", nullptr, {{"config", "Sound", "1"}}, "[config]\r\nSound=1\r\n"},
        IniCase{"KeyReplacedInPlace", "[config]\r\nSound=1\r\nMusic=0\r\n", {{"CONFIG", "sound", "0"}},
                "[config]\r\nsound=0\r\nMusic=0\r\n"},
        IniCase{"KeyAddedAtSectionEnd", "[a]\nx=1\n\n[b]\ny=2\n", {{"a", "z", "3"}}, "[a]\nx=1\nz=3\n\n[b]\ny=2\n"},
        IniCase{"SectionAppended", "[a]\r\nx=1\r\n", {{"b", "y", "2"}}, "[a]\r\nx=1\r\n[b]\r\ny=2\r\n"},
        IniCase{"KeyRemoved", "[a]\r\nx=1\r\ny=2\r\n", {{"a", "X", nullptr}}, "[a]\r\ny=2\r\n"},
        IniCase{"SectionRemoved", "[a]\r\nx=1\r\n[b]\r\ny=2\r\n", {{"A", nullptr, nullptr}}, "[b]\r\ny=2\r\n"},
        IniCase{"ChineseValueKeptAsBytes", nullptr, {{"config", "Name", "\xD6\xD0\xCE\xC4"}},
                "[config]\r\nName=\xD6\xD0\xCE\xC4\r\n"},
        IniCase{"ValueCannotAddLines", nullptr, {{"a", "k", "v\r\n[evil]"}}, "[a]\r\nk=v\r\n"},
        // A last line without a line end keeps it so, unless a new line comes after it.
        IniCase{"UntouchedLastLineKeepsNoEnd", "[a]\r\nx=1\r\n[b]\r\ny=2", {{"a", "x", "3"}},
                "[a]\r\nx=3\r\n[b]\r\ny=2"},
        IniCase{"ReplacedLastLineKeepsNoEnd", "[a]\nx=1", {{"a", "x", "2"}}, "[a]\nx=2"},
        IniCase{"LastLineKeepsItsLoneCr", "[a]\nx=1\ny=2\r", {{"a", "x", "0"}}, "[a]\nx=0\ny=2\r"},
        IniCase{"LastLineKeptWhenAnotherGoes", "[a]\r\nx=1\r\n[b]\r\ny=2", {{"a", "x", nullptr}},
                "[a]\r\n[b]\r\ny=2"},
        IniCase{"KeyAddedAfterLastLine", "[a]\r\nx=1", {{"a", "y", "2"}}, "[a]\r\nx=1\r\ny=2\r\n"},
        IniCase{"SectionAppendedAfterLastLine", "[a]\nx=1", {{"b", "y", "2"}}, "[a]\nx=1\n[b]\ny=2\n"},
        IniCase{"SectionAppendedAfterLoneCr", "[a]\nx=1\r", {{"b", "y", "2"}}, "[a]\nx=1\r\n[b]\ny=2\n"},
        IniCase{"FileWithoutLineEndsGetsWindowsOnes", "[a]", {{"b", "y", "2"}}, "[a]\r\n[b]\r\ny=2\r\n"},
        IniCase{"KeyAddedToLastSectionOfSeveral", "[a]\r\nx=1\r\n\r\n[b]\r\ny=2", {{"b", "z", "3"}, {"a", "w", "4"}},
                "[a]\r\nx=1\r\nw=4\r\n\r\n[b]\r\ny=2\r\nz=3\r\n"}),
    RowName());

// Every key of the file with the value it reads as: "section\nkey" -> value.
std::map<std::string, std::string> IniValues(const std::string& file) {
  // Each list comes back as names separated by terminators and ended by an empty name. The loops
  // step past each name with strlen+1 until they reach that empty name.
  std::map<std::string, std::string> values;
  std::vector<char> sections(4096), keys(4096), value(4096);
  // A null section and key ask for the list of section names.
  GetPrivateProfileStringA(nullptr, nullptr, "", sections.data(), 4096, file.c_str());
  for (const char* section = sections.data(); *section; section += std::strlen(section) + 1) {
    // A null key asks for the list of key names in this section.
    GetPrivateProfileStringA(section, nullptr, "", keys.data(), 4096, file.c_str());
    for (const char* key = keys.data(); *key; key += std::strlen(key) + 1) {
      GetPrivateProfileStringA(section, key, "", value.data(), 4096, file.c_str());
      // For example, key k in section c is stored as "c\nk".
      values[std::string(section) + "\n" + key] = value.data();
    }
  }
  return values;
}

// Each case: a file, and one write to it that names none of its keys but "c\nw" (or the key it removes).
struct UnrelatedWrite {
  const char* name;
  const char* before;
  IniWrite write;
};

void PrintTo(const UnrelatedWrite& c, std::ostream* os) { *os << c.name; }

class IniWriteKeepsOtherKeys : public Folder, public ::testing::WithParamInterface<UnrelatedWrite> {};

// The expected map is the file as read before the write, minus what the write touches, plus what
// it adds. The comparison is of values read back, not bytes, so the line ends the writer picks do
// not matter, provided no other key changes or vanishes.
TEST_P(IniWriteKeepsOtherKeys, ReadingBackAsBefore) {
  const UnrelatedWrite& c = GetParam();
  const std::string file = windows + "setting.ini";
  WriteFile(linux + "setting.ini", c.before);
  std::map<std::string, std::string> expected = IniValues(file);
  const std::string written = std::string(c.write.section) + "\n" + (c.write.key ? c.write.key : "");
  for (auto it = expected.begin(); it != expected.end();) {
    // rfind(written, 0) == 0 is a prefix test. For a section removal such as {"d", null, null},
    // written is "d\n", so every key of section d is dropped.
    const bool touched = it->first == written || (!c.write.key && it->first.rfind(written, 0) == 0);
    it = touched ? expected.erase(it) : std::next(it);
  }
  // Only a write with both a key and a value adds an entry, as "c\nw" -> value.
  if (c.write.key && c.write.value) expected[written] = c.write.value;
  ASSERT_TRUE(WritePrivateProfileStringA(c.write.section, c.write.key, c.write.value, file.c_str()));
  EXPECT_EQ(IniValues(file), expected) << "file after the write: " << ::testing::PrintToString(ReadWholeFile(linux + "setting.ini"));
}

// Each file mixes stray or lone "\r" bytes with its line ends. The writes add or replace key w,
// remove a key, or remove a section, sometimes in a section the file lacks.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWriteKeepsOtherKeys,
    ::testing::Values(
        UnrelatedWrite{"StrayCrInLfFile", "[c]\nk=v\r\r", {"d", "x", nullptr}},
        UnrelatedWrite{"StrayCrBeforeLf", "[c]\nk=v\r\r\nj=1\n", {"c", "w", "2"}},
        UnrelatedWrite{"StrayCrInCrlfFile", "[c]\r\nk=v\r\r\n[d]\r\nx=1\r\n", {"d", nullptr, nullptr}},
        UnrelatedWrite{"CrlfLineInLfFile", "[c]\nk=v\r\nj=\r\r\n", {"c", "w", "2"}},
        UnrelatedWrite{"CrAtEndOfFile", "[c]\nk=v\r", {"e", "w", "1"}},
        UnrelatedWrite{"CrsAtEndOfFile", "[c]\nk=v\r\r", {"c", "w", "1"}},
        UnrelatedWrite{"NoLineEndAtEnd", "[c]\r\nk=v", {"c", "w", "1"}},
        UnrelatedWrite{"LoneCrInsideALine", "[c]\nk=a\rb=c\n", {"c", "w", "1"}},
        UnrelatedWrite{"ReplacedKeyBesideStrayCr", "[c]\nw=0\r\r\nk=v\r\r\n", {"c", "w", "1"}}),
    RowName());

// The read-only attribute: the owner may not write the file, yet could (as root too) rename over it.
TEST_F(Folder, AReadOnlyFileIsNeitherWrittenNorReplaced) {
  // Each mode below clears the owner's write bit. Every kind of write must then fail with
  // ERROR_ACCESS_DENIED: setting a key, removing a key, removing a section, and adding to another
  // section. A copy over the file must fail the same way. The file's mode and content stay as they
  // were.
  const std::string file = windows + "setting.ini";
  const std::string path = linux + "setting.ini";
  const std::string content = "[config]\r\nAutoShowHelp=1\r\n";
  const IniWrite writes[] = {{"config", "AutoShowHelp", "0"}, {"config", "AutoShowHelp", nullptr},
                             {"config", nullptr, nullptr}, {"other", "k", "v"}};
  // other.ini exists only as the source for the copy that must be refused.
  WriteFile(linux + "other.ini", "[config]\r\n");
  for (const mode_t mode : {0444, 0400, 0555, 0464}) {
    WriteFile(path, content);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    for (const IniWrite& w : writes) {
      // Clearing the error first shows that ERROR_ACCESS_DENIED comes from this very call.
      SetLastError(0);
      EXPECT_FALSE(WritePrivateProfileStringA(w.section, w.key, w.value, file.c_str())) << std::oct << mode;
      EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    }
    SetLastError(0);
    EXPECT_FALSE(CopyFileA((windows + "other.ini").c_str(), file.c_str(), FALSE)) << std::oct << mode;
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, mode);
    EXPECT_EQ(ReadWholeFile(path), content);
    // Restores the owner's write bit so the next round's WriteFile can rewrite the content. The
    // final write after the loop then shows that writes work again.
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  }
  EXPECT_TRUE(WritePrivateProfileStringA("config", "AutoShowHelp", "0", file.c_str()));
  EXPECT_EQ(ReadWholeFile(path), "[config]\r\nAutoShowHelp=0\r\n");
}

// Key and section names match without regard to case, and of the two sections "Config" and
// "config" the first wins. Spaces around values and around defaults are dropped, but quotes keep
// the spaces inside them. Integer reads take 0x1F as 31 and -5 as -5, read a non-number as 0, and
// give the default 7 for a missing key or file.
TEST_F(Folder, IniReadsFollowWindowsRules) {
  WriteFile(linux + "r.ini",
            "[Config]\r\n  Volume = 80  \r\nQuoted=\"  spaced  \"\r\nHex=0x1F\r\nNeg=-5\r\nWord=abc\r\n"
            "Long=0123456789\r\n[Other]\r\nVolume=1\r\n[config]\r\nVolume=99\r\n");
  const std::string file = windows + "R.INI";
  char out[64];
  EXPECT_EQ(GetPrivateProfileStringA("config", "volume", "d", out, sizeof out, file.c_str()), 2u);
  EXPECT_STREQ(out, "80") << "names without regard to case; the first section wins";
  GetPrivateProfileStringA("CONFIG", "Quoted", "", out, sizeof out, file.c_str());
  EXPECT_STREQ(out, "  spaced  ");
  // "default  " loses its trailing spaces, so 7 characters are copied and returned.
  EXPECT_EQ(GetPrivateProfileStringA("config", "missing", "default  ", out, sizeof out, file.c_str()), 7u);
  EXPECT_STREQ(out, "default");
  // A buffer of 5 holds 4 characters and a terminator, and the returned count is 4.
  EXPECT_EQ(GetPrivateProfileStringA("config", "Long", "", out, 5, file.c_str()), 4u) << "cut to the buffer";
  EXPECT_STREQ(out, "0123");

  EXPECT_EQ(GetPrivateProfileIntA("config", "Volume", 7, file.c_str()), 80u);
  EXPECT_EQ(GetPrivateProfileIntA("config", "Hex", 7, file.c_str()), 31u);
  EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("config", "Neg", 7, file.c_str())), -5);
  EXPECT_EQ(GetPrivateProfileIntA("config", "Word", 7, file.c_str()), 0u);
  EXPECT_EQ(GetPrivateProfileIntA("config", "missing", 7, file.c_str()), 7u);
  EXPECT_EQ(GetPrivateProfileIntA("config", "Volume", 7, (windows + "absent.ini").c_str()), 7u);

  char list[64];
  const DWORD listed = GetPrivateProfileStringA(nullptr, nullptr, nullptr, list, sizeof list, file.c_str());
  // The 20 bytes are "Config\0" (7), "Other\0" (6) and "config\0" (7). Names differing only in
  // case are both listed, and the count includes each name's terminator but not the final one.
  EXPECT_EQ(std::string(list, listed), std::string("Config\0Other\0config\0", 20));
}

// size is the buffer size handed to the call, listed is the expected return value, and bytes is
// the expected content of the whole buffer.
struct ListCase {
  DWORD size;
  DWORD listed;
  std::string bytes;  // the buffer's whole content
};

// A list that does not fit is cut as Windows cuts it: as much as fits, then two terminators at the end of
// the buffer; the result is the size minus two. Nothing is ever written past the buffer.
TEST_F(Folder, IniListsAreCutInsideTheBuffer) {
  // The whole list "ab\0c\0\0" needs 6 bytes and returns 5. With 5 bytes, "c" does not fit, so the
  // list ends in two terminators at bytes 3 and 4 and returns 5-2=3. With 1 byte the list is a
  // single terminator and the result is 0. The same names come from the section list and from
  // section c's keys.
  WriteFile(linux + "l.ini", "[ab]\n[c]\nab=1\nc=2\n");  // sections ab and c; in c the keys ab and c
  const std::string file = windows + "l.ini";
  const ListCase cases[] = {
      {1, 0, std::string("\0", 1)},
      {2, 0, std::string("\0\0", 2)},
      {3, 1, std::string("a\0\0", 3)},
      {4, 2, std::string("ab\0\0", 4)},  // the first name fills all but the last byte
      {5, 3, std::string("ab\0\0\0", 5)},
      {6, 5, std::string("ab\0c\0\0", 6)},
  };
  for (const char* section : {static_cast<const char*>(nullptr), "c"}) {
    for (const ListCase& c : cases) {
      // One extra '#' byte past the given size must survive, which shows nothing was written
      // beyond the buffer.
      std::string buffer(c.size + 1, '#');
      EXPECT_EQ(c.listed, GetPrivateProfileStringA(section, nullptr, "", &buffer[0], c.size, file.c_str()))
          << c.size;
      EXPECT_EQ(c.bytes, buffer.substr(0, c.size)) << c.size;
      EXPECT_EQ('#', buffer[c.size]) << c.size;
    }
  }
}

// The opener records how many arguments it got and its first argument. The address holds a
// semicolon, $HOME, backquotes and quotes, and "1|" followed by the unchanged address shows it
// came through as a single argument with no shell expansion. A return above 32 means success. The
// opener's output may come later, so the loop polls for up to 200 times 10 ms.
TEST_F(Folder, WebAddressGoesToTheOpenerAsOneArgumentWithoutShell) {
  const std::string opener = linux + "opener.sh";
  WriteFile(opener, "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$0.out\"\n");
  ::chmod(opener.c_str(), 0700);
  ::setenv("WINPORT_URL_OPENER", opener.c_str(), 1);
  const std::string address = "https://pay.example/?u=1;touch $HOME/x `id` \"q\"";
  EXPECT_GT(reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL)), 32);
  std::string recorded;
  for (int i = 0; i < 200 && recorded.empty(); ++i) {
    Sleep(10);
    recorded = ReadWholeFile(opener + ".out");
  }
  EXPECT_EQ(recorded, "1|" + address);

  EXPECT_LE(reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, "open", "/bin/sh", nullptr, nullptr, SW_SHOWNORMAL)), 32)
      << "only web addresses are opened";
  EXPECT_LE(reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, "open", "https://a\nb", nullptr, nullptr, SW_SHOWNORMAL)), 32);
  ::unsetenv("WINPORT_URL_OPENER");
}

}  // namespace
