/*
 * Implements ini files by loading the whole file into a list of parsed lines on every call, with
 * nothing cached between calls. A lookup scans that list for the first matching section header,
 * then for the first matching key before the next header. A write edits the list, and
 * WriteAtomically rebuilds the text from each line's original text and line end. Untouched lines
 * are thus reproduced byte for byte, and the new file is swapped in with a rename.
 */
#include "platform/win/win_profile.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win/kernel_object.h"
#include "platform/win/path_map.h"
#include "platform/win/win_file.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

bool SameName(const std::string& a, const char* b) { return ::strcasecmp(a.c_str(), b) == 0; }

// One line of an ini file, as far as names go.
struct Line {
  // The line as read, without its end; this is what gets written back.
  std::string text;
  bool isSection = false;
  std::string name;  // the section name, or the key of a "key=value" line
  std::string value;
  bool hasKey = false;
  std::string end;  // the line's own end as read ("\r\n", "\n"; "\r" or none for a last line)
};

Line Parse(const std::string& text) {
  Line line;
  line.text = text;
  const std::string trimmed = Trim(text);
  // The name runs to the first ']', or to the end when there is none, and is trimmed, so "[ Main ]
  // ;x" names Main. A line that is neither a header nor holds '=' is kept only as text.
  if (!trimmed.empty() && trimmed[0] == '[') {
    line.isSection = true;
    const size_t close = trimmed.find(']');
    line.name = Trim(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return line;
  }
  const size_t equals = trimmed.find('=');
  if (equals != std::string::npos) {
    line.hasKey = true;
    line.name = Trim(trimmed.substr(0, equals));
    std::string value = Trim(trimmed.substr(equals + 1));
    // After trimming, one matching pair of quotes is stripped: key = "a b" gives a b, while "a'
    // keeps both quote marks.
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
      value = value.substr(1, value.size() - 2);
    }
    line.value = value;
  }
  return line;
}

struct IniFile {
  std::vector<Line> lines;
  bool crlf = true;  // new files, and files without a line feed yet, get Windows line ends
  bool exists = false;
};

std::string ProfilePath(const char* fileName) {
  const std::string name = fileName;
  // A name holding any slash or backslash is taken as a path. Any other name goes under the
  // Windows folder, or stays bare when that folder cannot be had.
  if (name.find_first_of("\\/") != std::string::npos) return ResolveWindowsPath(name);
  char windows[MAX_PATH];
  const UINT length = GetWindowsDirectoryA(windows, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return ResolveWindowsPath(name);
  return ResolveWindowsPath(std::string(windows, length) + "\\" + name);
}

IniFile Read(const std::string& path) {
  IniFile file;
  std::ifstream in(path, std::ios::binary);
  if (!in) return file;
  file.exists = true;
  std::stringstream content;
  content << in.rdbuf();
  const std::string text = content.str();
  // Any CRLF, or no line feed at all, makes the file CRLF, so "a\nb\r\n" counts as CRLF.
  file.crlf = text.find("\r\n") != std::string::npos || text.find('\n') == std::string::npos;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    const bool terminated = end != std::string::npos;
    if (!terminated) end = text.size();
    std::string line = text.substr(start, end - start);
    std::string lineEnd = terminated ? "\n" : "";
    // One CR before the line feed moves into the end: "a\r\nb" gives a with end "\r\n" and b with
    // no end. Text that ends in a line feed makes no empty last line, since the loop stops at the
    // end.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
      lineEnd.insert(0, "\r");
    }
    file.lines.push_back(Parse(line));
    file.lines.back().end = lineEnd;
    start = end + 1;
  }
  return file;
}

// Index of the first section header with that name, or -1.
int FindSection(const IniFile& file, const char* section) {
  // Only the first header of a name counts; keys under a repeated header are never found.
  for (size_t i = 0; i < file.lines.size(); ++i) {
    if (file.lines[i].isSection && SameName(file.lines[i].name, section)) return static_cast<int>(i);
  }
  return -1;
}

// One past the last line of the section that starts at header.
size_t SectionEnd(const IniFile& file, int header) {
  size_t i = static_cast<size_t>(header) + 1;
  while (i < file.lines.size() && !file.lines[i].isSection) ++i;
  return i;
}

int FindKey(const IniFile& file, int header, const char* key) {
  const size_t end = SectionEnd(file, header);
  for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i) {
    if (file.lines[i].hasKey && SameName(file.lines[i].name, key)) return static_cast<int>(i);
  }
  return -1;
}

bool Lookup(const char* section, const char* key, const char* fileName, std::string* value) {
  const IniFile file = Read(ProfilePath(fileName));
  const int header = FindSection(file, section);
  if (header < 0) return false;
  const int line = FindKey(file, header, key);
  if (line < 0) return false;
  *value = file.lines[static_cast<size_t>(line)].value;
  return true;
}

DWORD CopyValue(const std::string& value, LPSTR out, DWORD size) {
  // The value is cut to size - 1 characters, so "hello" with size 4 gives "hel" and returns 3.
  // Size must be at least 1, which the caller checks.
  const size_t length = value.size() + 1 > size ? size - 1 : value.size();
  std::memcpy(out, value.data(), length);
  out[length] = '\0';
  return static_cast<DWORD>(length);
}

// Names each followed by a terminator, and a final terminator; cut lists end with two terminators.
DWORD CopyList(const std::vector<std::string>& names, LPSTR out, DWORD size) {
  if (size < 2) {
    if (size == 1) out[0] = '\0';
    return 0;
  }
  size_t used = 0;
  for (const std::string& name : names) {
    // Each name needs its length plus a terminator, and the last byte is kept for the final
    // terminator. "ab","cd" into 6 bytes gives "ab\0c\0\0" and returns 4; into 7 bytes both fit as
    // "ab\0cd\0\0", returning 6.
    if (used + name.size() + 1 > size - 1) {
      // The names before may have filled the buffer up to its last byte: nothing more of this one fits.
      const size_t room = used < size - 2 ? size - 2 - used : 0;
      std::memcpy(out + used, name.data(), room);
      out[size - 2] = '\0';
      out[size - 1] = '\0';
      return size - 2;
    }
    std::memcpy(out + used, name.data(), name.size());
    used += name.size();
    out[used++] = '\0';
  }
  out[used] = '\0';
  return static_cast<DWORD>(used);
}

// The line end a new line gets.
std::string NewLineEnd(const IniFile& file) { return file.crlf ? "\r\n" : "\n"; }

// Lines keep the ends they were read with, so that a value ending in a stray CR reads back the same and a
// last line without a line feed stays so; only a line that others now follow needs its line feed.
std::string LineEnd(const IniFile& file, const Line& line, bool last) {
  if (last || (!line.end.empty() && line.end.back() == '\n')) return line.end;
  return line.end == "\r" ? "\r\n" : NewLineEnd(file);
}

bool ReadOnly(const std::string& path, const struct stat& st) {
  return HasReadOnlyAttribute(st.st_mode) || ::access(path.c_str(), W_OK) != 0;
}

bool WriteAtomically(const std::string& path, const IniFile& file) {
  struct stat st;
  const bool exists = ::stat(path.c_str(), &st) == 0;
  // An existing file with the read-only attribute, or one this process cannot write, is left as it
  // is.
  if (exists && ReadOnly(path, st)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  const size_t slash = path.find_last_of('/');
  // The temporary file lies in the target's folder so that rename replaces the target in one step.
  // "/x.ini" uses "/", and a bare "x.ini" uses ".".
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  std::string temp = folder + "/.ini-XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    SetLastError(winport::ErrorFromErrno(errno));
    return false;
  }
  // umask can only be read by setting it, so it is set to 0 and put back at once. The temporary
  // file then takes the old file's permission bits, or 0666 less the umask for a new file, in
  // place of mkstemp's owner-only mode.
  const mode_t umaskValue = ::umask(0);
  ::umask(umaskValue);
  ::fchmod(fd, exists ? (st.st_mode & 0777) : (0666 & ~umaskValue));
  std::string text;
  for (size_t i = 0; i < file.lines.size(); ++i) {
    text += file.lines[i].text + LineEnd(file, file.lines[i], i + 1 == file.lines.size());
  }
  bool ok = true;
  // The loop carries on after partial writes and retries after EINTR; a write of 0 bytes counts as
  // a failure.
  for (size_t done = 0; done < text.size();) {
    const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(put);
  }
  ok = ::close(fd) == 0 && ok;
  // On any failure the temporary file is removed and the target stays as it was.
  if (!ok || ::rename(name.data(), path.c_str()) != 0) {
    ::unlink(name.data());
    SetLastError(ERROR_WRITE_FAULT);
    return false;
  }
  return true;
}

// A value never spans lines of the file.
std::string OneLine(const char* text) {
  std::string value = text;
  // "a\nb" is stored as "a", so a value can never start a line that would read back as a key or
  // header.
  const size_t cut = value.find_first_of("\r\n");
  return cut == std::string::npos ? value : value.substr(0, cut);
}

}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR out, DWORD size,
                               LPCSTR fileName) {
  if (!out || size == 0 || !fileName) return 0;
  // A null section lists section names in file order, repeats included. A null key lists the keys
  // of the first section of that name, or gives an empty list when the section is missing.
  if (!section || !key) {
    const IniFile file = Read(ProfilePath(fileName));
    std::vector<std::string> names;
    if (!section) {
      for (const Line& line : file.lines) {
        if (line.isSection) names.push_back(line.name);
      }
    } else {
      const int header = FindSection(file, section);
      const size_t end = header < 0 ? 0 : SectionEnd(file, header);
      for (size_t i = static_cast<size_t>(header + 1); header >= 0 && i < end; ++i) {
        if (file.lines[i].hasKey) names.push_back(file.lines[i].name);
      }
    }
    return CopyList(names, out, size);
  }
  std::string value;
  if (!Lookup(section, key, fileName, &value)) {
    // Trailing blanks are cut from the default only; a value from the file was already trimmed by
    // Parse.
    value = defaultValue ? defaultValue : "";
    while (!value.empty() && IsBlank(value.back())) value.pop_back();
  }
  return CopyValue(value, out, size);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  std::string value;
  if (!section || !key || !fileName || !Lookup(section, key, fileName, &value)) {
    return static_cast<UINT>(defaultValue);
  }
  const char* p = value.c_str();
  bool negative = false;
  // A sign may precede 0x, so "-0x10" gives the bits of -16.
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  int64_t number = 0;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    for (p += 2; std::isxdigit(static_cast<unsigned char>(*p)); ++p) {
      const int digit = std::isdigit(static_cast<unsigned char>(*p)) ? *p - '0' : (*p | 0x20) - 'a' + 10;
      // Masking keeps the number to 32 bits at each step, so long digit runs wrap instead of
      // overflowing. "0x1F" gives 31 and "12abc" gives 12.
      number = (number * 16 + digit) & 0xFFFFFFFF;
    }
  } else {
    for (; *p >= '0' && *p <= '9'; ++p) number = (number * 10 + (*p - '0')) & 0xFFFFFFFF;
  }
  // A negative value comes back as its two's complement, so "-5" returns 4294967291.
  return static_cast<UINT>(negative ? -number : number);
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  if (!section || !fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string path = ProfilePath(fileName);
  IniFile file = Read(path);
  int header = FindSection(file, section);
  if (!key) {
    if (header >= 0) {
      // Only the first section of that name is removed, from its header through the line before
      // the next header. The file is written back even when nothing changed, so a missing file is
      // created empty.
      file.lines.erase(file.lines.begin() + header, file.lines.begin() + static_cast<long>(SectionEnd(file, header)));
    }
    return WriteAtomically(path, file) ? TRUE : FALSE;
  }
  const int line = header < 0 ? -1 : FindKey(file, header, key);
  if (!value) {
    if (line >= 0) file.lines.erase(file.lines.begin() + line);
    return WriteAtomically(path, file) ? TRUE : FALSE;
  }
  // Going through Parse gives the new line the same name and value fields a read would give it.
  Line entry = Parse(std::string(key) + "=" + OneLine(value));
  entry.end = NewLineEnd(file);
  if (line >= 0) {
    Line& replaced = file.lines[static_cast<size_t>(line)];
    const std::string end = replaced.end;
    replaced = entry;
    // The replaced line keeps its own end, so the file's line ends stay as they were.
    replaced.end = end;
  } else if (header >= 0) {
    // After the section's last non-blank line.
    size_t at = SectionEnd(file, header);
    while (at > static_cast<size_t>(header) + 1 && Trim(file.lines[at - 1].text).empty()) --at;
    // Blank lines closing the section stay after the new key. In "[A]","x=1","","[B]" the key goes
    // in at the blank line's place.
    file.lines.insert(file.lines.begin() + static_cast<long>(at), entry);
  } else {
    // A missing section is appended with its header. When written, LineEnd gives the former last
    // line a line feed.
    file.lines.push_back(Parse(std::string("[") + section + "]"));
    file.lines.back().end = entry.end;
    file.lines.push_back(entry);
  }
  return WriteAtomically(path, file) ? TRUE : FALSE;
}
