/*
 * Turns scenario text into a list of steps, one line at a time, building every message in full
 * before anything runs. Each line is split into words, and the first word picks the step. LineArgs
 * sorts the rest into positional words and key=value pairs, and it records which keys were read,
 * so that a key nobody asked for is refused. Parser sends each line to sleep, wait or one of the
 * send verbs. It keeps the table of the last config line, so later enter lines depend on the lines
 * above them. Every error is thrown as ParseError and stops the whole parse at that line.
 */
#include "tools/hallsim/scenario.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "hall/frame_records.h"
#include "hall/ipc_records.h"
#include "hall/user_records.h"
#include "platform/win/text_convert.h"

namespace {

// Thrown by every parsing helper and caught only in ParseScenario, which adds the line number to
// the message.
struct ParseError {
  std::string message;
};

// The words of one line: positional words and key=value pairs; double quotes group, \" and \\ escape.
class LineArgs {
 public:
  static bool Split(const std::string& line, std::vector<std::string>* words, std::string* error) {
    std::string word;
    bool inWord = false, quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (quoted) {
        if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          word += line[++i];
        } else if (c == '"') {
          quoted = false;
        } else {
          word += c;
        }
      } else if (c == '"') {
        // Marks the word as started even when the quotes are empty, so x="" still yields the word
        // x= with an empty value.
        quoted = inWord = true;
      } else if (c == '#') {
        // A '#' outside quotes makes the rest of the line a comment: a#b gives only the word a.
        break;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        if (inWord) words->push_back(word);
        word.clear();
        inWord = false;
      } else {
        word += c;
        inWord = true;
      }
    }
    if (quoted) {
      *error = "unterminated quote";
      return false;
    }
    if (inWord) words->push_back(word);
    return true;
  }

  // Skips words[0], the verb. A word is split at its first '=', so hex=a=b gives the key hex with
  // the value a=b. When a key repeats, the last value wins.
  explicit LineArgs(const std::vector<std::string>& words) {
    for (size_t i = 1; i < words.size(); ++i) {
      const size_t eq = words[i].find('=');
      if (eq == std::string::npos) {
        positional_.push_back(words[i]);
      } else {
        named_[words[i].substr(0, eq)] = words[i].substr(eq + 1);
      }
    }
  }

  // Does not mark the key as used; only Number, Text and Raw do that.
  bool Has(const std::string& key) const { return named_.count(key) != 0; }

  // The fallback is returned as it is, without the range check, so callers can use -1 as a
  // fallback below a low of 0.
  long long Number(const std::string& key, long long fallback, long long low, long long high) {
    if (!Has(key)) return fallback;
    used_.insert(key);
    return ToNumber(key, named_[key], low, high);
  }
  // Texts go out in code page 936.
  std::string Text(const std::string& key, const std::string& fallback = std::string()) {
    if (!Has(key)) return fallback;
    used_.insert(key);
    return winport::AnsiFromUtf8(named_[key]);
  }
  // Marks the key as used even when it is absent, and then returns an empty string.
  std::string Raw(const std::string& key) {
    used_.insert(key);
    return Has(key) ? named_[key] : std::string();
  }
  size_t PositionalCount() const { return positional_.size(); }
  const std::string& Positional(size_t i) const { return positional_[i]; }

  // Every key must have been read: a misspelt key is an error, not a silent default.
  void CheckAllUsed() const {
    for (const auto& entry : named_) {
      if (!used_.count(entry.first)) throw ParseError{"unknown argument " + entry.first + "="};
    }
  }

  // strtoll with base 0 accepts 0x hex and leading-zero octal, so "010" reads as 8. Empty text and
  // trailing characters are rejected. A value that overflows is clamped by strtoll and then fails
  // the range check. Both ends of the range are included.
  static long long ToNumber(const std::string& what, const std::string& text, long long low, long long high) {
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 0);
    if (text.empty() || *end != '\0') throw ParseError{what + ": not a number: " + text};
    if (value < low || value > high) {
      throw ParseError{what + ": " + text + " is outside " + std::to_string(low) + ".." + std::to_string(high)};
    }
    return value;
  }

 private:
  // Words after the verb that contain no '=', in their order.
  std::vector<std::string> positional_;
  std::map<std::string, std::string> named_;
  // Keys read so far, checked by CheckAllUsed.
  std::set<std::string> used_;
};

// "100/2" -> {100, 2}.
void ParsePair(const std::string& text, uint16_t* main, uint16_t* sub) {
  // Splits at the first slash only, so "1/2/3" fails because "2/3" is not a number.
  const size_t slash = text.find('/');
  if (slash == std::string::npos) throw ParseError{"expected MAIN/SUB, not " + text};
  *main = static_cast<uint16_t>(LineArgs::ToNumber("main", text.substr(0, slash), 0, 0xFFFF));
  *sub = static_cast<uint16_t>(LineArgs::ToNumber("sub", text.substr(slash + 1), 0, 0xFFFF));
}

// Takes a status name or a number from 0 to 255; "left" is the same as 0. An absent key gives the
// fallback.
uint8_t ParseStatus(LineArgs& args, const std::string& key, uint8_t fallback) {
  if (!args.Has(key)) return fallback;
  const std::string text = args.Raw(key);
  static const std::map<std::string, uint8_t> names = {
      {"left", 0}, {"sit", UserStatusSitting}, {"look", UserStatusLookingOn}, {"play", UserStatusPlaying}};
  auto found = names.find(text);
  if (found != names.end()) return found->second;
  return static_cast<uint8_t>(LineArgs::ToNumber(key, text, 0, 255));
}

// The range goes down to INT32_MIN, so a negative value wraps in the cast: user=-1 gives
// 0xFFFFFFFF.
uint32_t Word(LineArgs& args, const std::string& key, uint32_t fallback) {
  return static_cast<uint32_t>(args.Number(key, fallback, INT32_MIN, UINT32_MAX));
}

// score=w0,w1,... fills the wire score words from word 0; coins= sets word 0.
void ParseScore(LineArgs& args, uint32_t score[8]) {
  // Words not in the list keep their values. coins= is applied afterwards, so score=5,6 coins=9
  // gives {9, 6, ...}. An empty item, as in 1,,2, fails as not a number.
  if (args.Has("score")) {
    std::stringstream list(args.Raw("score"));
    std::string item;
    for (int i = 0; std::getline(list, item, ','); ++i) {
      // Checked before the write, so a ninth item never goes past the array.
      if (i >= 8) throw ParseError{"score: at most 8 words"};
      score[i] = static_cast<uint32_t>(LineArgs::ToNumber("score", item, INT32_MIN, UINT32_MAX));
    }
  }
  score[0] = Word(args, "coins", score[0]);
}

// The data of command and raw: hex=, then text=, then file=, padded with fill= up to size=.
Bytes ParseData(LineArgs& args, size_t limit) {
  Bytes data;
  const std::string hex = args.Raw("hex");
  std::string digits;
  // Spaces and colons may separate the digits, so "0a:ff" and "0a ff" both give 0A FF.
  for (char c : hex) {
    if (c == ' ' || c == ':') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) throw ParseError{"hex: not a hex digit: " + std::string(1, c)};
    digits += c;
  }
  if (digits.size() % 2) throw ParseError{"hex: odd number of digits"};
  for (size_t i = 0; i < digits.size(); i += 2) {
    data.push_back(static_cast<uint8_t>(std::strtoul(digits.substr(i, 2).c_str(), nullptr, 16)));
  }
  if (args.Has("text")) {
    const std::string text = args.Text("text");
    data.insert(data.end(), text.begin(), text.end());
    // A text always ends with a NUL byte.
    data.push_back(0);
  }
  if (args.Has("file")) {
    const std::string path = args.Raw("file");
    std::ifstream file(path, std::ios::binary);
    if (!file) throw ParseError{"file: cannot read " + path};
    data.insert(data.end(), std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  // Without size= the fallback is the data's own length, which is not checked against limit here;
  // the check at the end catches data that is too long.
  const long long size = args.Number("size", static_cast<long long>(data.size()), 0, static_cast<long long>(limit));
  const uint8_t fill = static_cast<uint8_t>(args.Number("fill", 0, 0, 255));
  // Padding can only make the data longer; it never cuts given bytes.
  if (static_cast<size_t>(size) < data.size()) throw ParseError{"size: smaller than the data given"};
  data.resize(static_cast<size_t>(size), fill);
  if (data.size() > limit) throw ParseError{"the data is larger than " + std::to_string(limit) + " bytes"};
  return data;
}

class Parser {
 public:
  // The caller passes a non-empty word list. CheckAllUsed runs after the verb's parser, so a key
  // that a verb does not read fails the line, and so does every key on a plain verb.
  ScenarioStep ParseLine(const std::vector<std::string>& words) {
    const std::string& verb = words[0];
    LineArgs args(words);
    ScenarioStep step;
    if (verb == "sleep") {
      Expect(args, 1, "sleep MS");
      step.kind = ScenarioStep::Sleep;
      // The sleep length, from 0 to 3600000 ms, is the only word after the verb.
      step.sleepMs = static_cast<int>(LineArgs::ToNumber("sleep", args.Positional(0), 0, 3600000));
    } else if (verb == "wait") {
      step.kind = ScenarioStep::Wait;
      step.wait = ParseWait(args);
    } else {
      ParseSend(verb, args, &step);
    }
    args.CheckAllUsed();
    return step;
  }

 private:
  // The number of positional words must match exactly, and the error shows the verb's usage.
  static void Expect(const LineArgs& args, size_t count, const char* usage) {
    if (args.PositionalCount() != count) throw ParseError{std::string("usage: ") + usage};
  }

  // A field that is not given stays at -1, which means any (or the default timeout). Count and
  // timeout are read for every kind of wait.
  WaitSpec ParseWait(LineArgs& args) {
    if (args.PositionalCount() < 1) throw ParseError{"usage: wait connect|close|exit|recv MAIN/SUB ..."};
    WaitSpec wait;
    const std::string& what = args.Positional(0);
    if (what == "connect") {
      Expect(args, 1, "wait connect [timeout=MS]");
      wait.kind = WaitSpec::Connect;
    } else if (what == "close") {
      Expect(args, 1, "wait close [count=N] [timeout=MS]");
      wait.kind = WaitSpec::Close;
    } else if (what == "exit") {
      Expect(args, 1, "wait exit [code=N] [timeout=MS]");
      wait.kind = WaitSpec::Exit;
      // An exit code must be from 0 to 255; when it is absent, -1 lets any code pass.
      wait.exitCode = static_cast<int>(args.Number("code", -1, 0, 255));
    } else if (what == "recv") {
      Expect(args, 2, "wait recv MAIN/SUB [cmd=MAIN/SUB] [size=N] [record=N] [count=N] [timeout=MS]");
      wait.kind = WaitSpec::Receive;
      ParsePair(args.Positional(1), &wait.main, &wait.sub);
      if (args.Has("cmd")) {
        wait.hasCommand = true;
        ParsePair(args.Raw("cmd"), &wait.cmdMain, &wait.cmdSub);
      }
      wait.payloadSize = static_cast<int>(args.Number("size", -1, 0, kIpcMaxPayload));
      wait.recordSize = static_cast<int>(args.Number("record", -1, 0, kGameCommandMaxRecord));
    } else {
      throw ParseError{"wait for what: " + what};
    }
    wait.count = static_cast<int>(args.Number("count", 1, 1, 1000000));
    wait.timeoutMs = static_cast<int>(args.Number("timeout", -1, 0, 86400000));
    return wait;
  }

  // A plain verb takes no words and no keys. Its step stays a Send with an empty payload and only
  // main and sub set.
  void ParseSend(const std::string& verb, LineArgs& args, ScenarioStep* step) {
    struct Plain {
      uint16_t main, sub;
    };
    static const std::map<std::string, Plain> plain = {
        {"connect", {IpcMainChannel, IpcConnect}},   {"close", {IpcMainChannel, IpcClose}},
        {"closegame", {IpcMainControl, IpcCloseGame}}, {"noop", {IpcMainControl, IpcControlNoop}},
        {"gamestart", {IpcMainUser, IpcGameStart}},  {"gameend", {IpcMainUser, IpcGameEnd}}};
    auto found = plain.find(verb);
    if (found != plain.end()) {
      Expect(args, 0, verb.c_str());
      step->main = found->second.main;
      step->sub = found->second.sub;
      return;
    }
    if (verb == "config") {
      Expect(args, 0, "config user=ID table=N chair=N [chairs=N] [room=TEXT] [name=TEXT] [plain=0|1]");
      ConfigSpec spec;
      spec.userId = Word(args, "user", 0);
      spec.table = static_cast<uint16_t>(args.Number("table", 0, 0, 0xFFFF));
      spec.chair = static_cast<uint16_t>(args.Number("chair", 0, 0, 0xFFFF));
      spec.chairCount = static_cast<uint16_t>(args.Number("chairs", 6, 0, 0xFFFF));
      spec.plainTitle = static_cast<uint8_t>(args.Number("plain", 0, 0, 255));
      spec.roomName = args.Text("room");
      spec.name = args.Text("name");
      // Later enter lines use this table as their default.
      table_ = spec.table;
      SetSend(step, IpcMainConfig, IpcConfig, ConfigPayload(spec));
    } else if (verb == "enter") {
      Expect(args, 0, "enter user=ID chair=N [table=N] [status=sit|look|play|N] [nick=TEXT] [coins=N] ...");
      UserSpec spec;
      spec.userId = Word(args, "user", 0);
      // Without an earlier config, the default table is 0.
      spec.table = static_cast<uint16_t>(args.Number("table", table_, 0, 0xFFFF));
      spec.chair = static_cast<uint16_t>(args.Number("chair", 0, 0, 0xFFFF));
      spec.status = ParseStatus(args, "status", UserStatusSitting);
      spec.rights = Word(args, "rights", 0);
      spec.memberOrder = static_cast<uint8_t>(args.Number("order", 0, 0, 255));
      spec.nickName = args.Text("nick");
      ParseScore(args, spec.score);
      SetSend(step, IpcMainUser, IpcUserEnter, UserEnterPayload(spec));
    } else if (verb == "status") {
      Expect(args, 0, "status user=ID status=left|sit|look|play|N");
      const uint32_t user = Word(args, "user", 0);
      // Without status=, the fallback 0 sends the same status as "left".
      SetSend(step, IpcMainUser, IpcUserStatus, UserStatusPayload(user, ParseStatus(args, "status", 0)));
    } else if (verb == "score") {
      Expect(args, 0, "score user=ID [coins=N] [score=W0,W1,...] [tag=N]");
      uint32_t score[8] = {};
      const uint32_t user = Word(args, "user", 0);
      const uint32_t tag = Word(args, "tag", 0);
      ParseScore(args, score);
      SetSend(step, IpcMainUser, IpcUserScore, UserScorePayload(user, tag, score));
    } else if (verb == "order") {
      Expect(args, 0, "order user=ID order=N");
      const uint32_t user = Word(args, "user", 0);
      SetSend(step, IpcMainUser, IpcMemberOrder,
              MemberOrderPayload(user, static_cast<uint8_t>(args.Number("order", 0, 0, 255))));
    } else if (verb == "notice") {
      Expect(args, 0, "notice sender=TEXT text=TEXT");
      const std::string sender = args.Text("sender");
      // Hall and frame records go through SetCommand, which wraps them for sending as a
      // socket-receive message.
      SetCommand(step, kCmdMainHall, kHallNotice, HallNoticeRecord(sender, args.Text("text")));
    } else if (verb == "sysmsg") {
      Expect(args, 0, "sysmsg text=TEXT [type=N] [length=N]");
      const uint16_t type = static_cast<uint16_t>(args.Number("type", 0, 0, 0xFFFF));
      // -1 is passed on when length= is absent.
      const int length = static_cast<int>(args.Number("length", -1, 0, 0xFFFF));
      SetCommand(step, kCmdMainFrame, kFrameSystemMessage, SystemMessageRecord(type, length, args.Text("text")));
    } else if (verb == "systext") {
      Expect(args, 0, "systext text=TEXT");
      SetCommand(step, kCmdMainFrame, kFrameSystemText, SystemTextRecord(args.Text("text")));
    } else if (verb == "option") {
      Expect(args, 0, "option status=N lookon=0|1");
      const uint8_t status = static_cast<uint8_t>(args.Number("status", 0, 0, 255));
      SetCommand(step, kCmdMainFrame, kFrameOption,
                 GameOptionRecord(status, static_cast<uint8_t>(args.Number("lookon", 0, 0, 255))));
    } else if (verb == "command") {
      Expect(args, 1, "command MAIN/SUB [hex=..] [text=..] [file=..] [size=N] [fill=B]");
      uint16_t cmdMain = 0, cmdSub = 0;
      ParsePair(args.Positional(0), &cmdMain, &cmdSub);
      // A game command record is capped at kGameCommandMaxRecord, while a raw payload is capped at
      // kIpcMaxPayload.
      SetCommand(step, cmdMain, cmdSub, ParseData(args, kGameCommandMaxRecord));
    } else if (verb == "raw") {
      Expect(args, 1, "raw MAIN/SUB [hex=..] [text=..] [file=..] [size=N] [fill=B]");
      uint16_t main = 0, sub = 0;
      ParsePair(args.Positional(0), &main, &sub);
      SetSend(step, main, sub, ParseData(args, kIpcMaxPayload));
    } else {
      throw ParseError{"unknown step: " + verb};
    }
  }

  static void SetSend(ScenarioStep* step, uint16_t main, uint16_t sub, const Bytes& payload) {
    step->kind = ScenarioStep::Send;
    step->main = main;
    step->sub = sub;
    step->payload = payload;
  }
  // The record goes out with a GameCommand head in front of it, as the IpcMainSocket/IpcSocketRecv
  // message.
  static void SetCommand(ScenarioStep* step, uint16_t cmdMain, uint16_t cmdSub, const Bytes& record) {
    SetSend(step, IpcMainSocket, IpcSocketRecv, GameCommandPayload(cmdMain, cmdSub, record));
  }

  uint16_t table_ = 0;   // the table of the last configuration: the default table of enters
};

}  // namespace

// Lines are counted from 1, and blank or comment-only lines still count. The first error stops the
// parse and returns false, and steps already added stay in *steps. Each step keeps its raw line,
// comment included, for the log.
bool ParseScenario(const std::string& text, std::vector<ScenarioStep>* steps, std::string* error) {
  Parser parser;
  std::stringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    std::vector<std::string> words;
    std::string splitError;
    try {
      if (!LineArgs::Split(line, &words, &splitError)) throw ParseError{splitError};
      if (words.empty()) continue;
      ScenarioStep step = parser.ParseLine(words);
      step.line = number;
      step.text = line;
      steps->push_back(step);
    } catch (const ParseError& failure) {
      *error = "line " + std::to_string(number) + ": " + failure.message;
      return false;
    }
  }
  return true;
}
