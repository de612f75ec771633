#include "kit/engine/string_table.h"

#include <cstring>

std::atomic<HGE*> StringTable::engine_{nullptr};

namespace {

const char kHeader[] = "[HGESTRINGTABLE]";
constexpr size_t kHeaderSize = sizeof(kHeader) - 1;

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// A cursor over the loaded bytes; the file is not terminated.
struct Cursor {
  const char* text;
  size_t size;
  size_t pos;

  bool AtEnd() const { return pos >= size; }
  char Peek() const { return text[pos]; }
  void SkipSpace() {
    while (!AtEnd() && IsSpace(Peek())) ++pos;
  }
};

// The quoted value after the opening quote: escapes, and every line end with the white space around it
// as one space. Leaves the cursor past the closing quote.
std::string ReadValue(Cursor* c) {
  std::string value;
  while (!c->AtEnd() && c->Peek() != '"') {
    const char ch = c->Peek();
    if (ch == '\\') {
      ++c->pos;
      if (c->AtEnd()) break;
      value += c->Peek() == 'n' ? '\n' : c->Peek();
      ++c->pos;
    } else if (ch == '\r' || ch == '\n') {
      // Line ends inside the text come from escapes: they stay.
      while (!value.empty() && IsSpace(value.back()) && value.back() != '\n' && value.back() != '\r')
        value.pop_back();
      value += ' ';
      c->SkipSpace();
    } else {
      value += ch;
      ++c->pos;
    }
  }
  if (!c->AtEnd()) ++c->pos;  // the closing quote
  return value;
}

}  // namespace

StringTable::StringTable(const char* filename) {
  engine_.store(hgeCreate(HGE_VERSION), std::memory_order_relaxed);
  uint32_t size = 0;
  void* data = Engine()->Resource_Load(filename, &size);
  if (!data) return;
  Read(filename, static_cast<const char*>(data), size);
  Engine()->Resource_Free(data);
}

StringTable::~StringTable() {
  entries_.clear();
  Engine()->Release();
}

const char* StringTable::GetString(const char* name) const {
  for (const Entry& entry : entries_) {
    if (entry.name == name) return entry.value.c_str();
  }
  return nullptr;
}

void StringTable::Read(const char* filename, const char* text, size_t size) {
  if (size < kHeaderSize || std::memcmp(text, kHeader, kHeaderSize) != 0) {
    Engine()->System_Log("String table %s has incorrect format.", filename);
    return;
  }
  // After the header and the one character that ends its line.
  Cursor c{text, size, kHeaderSize + 1};
  for (;;) {
    c.SkipSpace();
    if (c.AtEnd()) return;
    if (c.Peek() == ';') {
      while (!c.AtEnd() && c.Peek() != '\n') ++c.pos;
      if (c.AtEnd()) return;
      ++c.pos;
      continue;
    }
    Entry entry;
    while (!c.AtEnd() && c.Peek() != '=' && !IsSpace(c.Peek())) {
      if (entry.name.size() < kMaxName) entry.name += c.Peek();
      ++c.pos;
    }
    c.SkipSpace();
    if (c.AtEnd() || c.Peek() != '=') {
      Engine()->System_Log("String table %s has incorrect format.", filename);
      return;
    }
    ++c.pos;
    c.SkipSpace();
    if (c.AtEnd() || c.Peek() != '"') {
      Engine()->System_Log("String table %s has incorrect format.", filename);
      return;
    }
    ++c.pos;
    entry.value = ReadValue(&c);
    entries_.push_front(std::move(entry));
  }
}
