/*
 * Turns a game command's raw bytes into one log line: the main and sub numbers, a record name and
 * " name=value" fields. DescribeGameCommandPayload splits off the GameCommand head,
 * DescribeGameCommand adds the numbers, and DescribeGameCommandFields dispatches by main and sub
 * to switches that copy a record into a local struct only when the size matches. A Line gathers
 * the name and fields and hands them over once through Take. Unknown subs and groups fall back to
 * a hex dump.
 */
#include "game/room/game_command_log.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "game/room/game_commands.h"
#include "hall/ipc_records.h"

using namespace gamecmd;

namespace {

// Longer dumps show this many bytes and end with " ...".
constexpr size_t kHexShown = 64;

// Every field goes on as " name=value" in call order; Take moves the text out, so each Line serves
// one description.
class Line {
 public:
  // An empty name stands for a command this side does not know.
  explicit Line(const char* name = "") { text_.name = name; }

  void Field(const char* name, int64_t value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%" PRId64, value);
    Add(name, buf);
  }
  void Field(const char* name, uint64_t value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%" PRIu64, value);
    Add(name, buf);
  }
  // Narrower integers widen to 64 bits so one format per signedness prints them; uint8_t then
  // prints as a number, not a character.
  void Field(const char* name, int32_t value) { Field(name, static_cast<int64_t>(value)); }
  void Field(const char* name, uint32_t value) { Field(name, static_cast<uint64_t>(value)); }
  void Field(const char* name, uint16_t value) { Field(name, static_cast<uint64_t>(value)); }
  void Field(const char* name, uint8_t value) { Field(name, static_cast<uint64_t>(value)); }
  void Field(const char* name, float value) {
    char buf[48];
    // Nine significant digits are enough to tell any two floats apart.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
    Add(name, buf);
  }

  void Ids(const char* name, const uint32_t* ids, size_t count) {
    std::string list = "[";
    for (size_t i = 0; i < count; ++i) {
      char buf[16];
      // Sixteen bytes hold a comma and the ten digits of the largest uint32_t.
      std::snprintf(buf, sizeof buf, i ? ",%u" : "%u", ids[i]);
      list += buf;
    }
    Add(name, list + "]");
  }

  // A text of at most `bytes` bytes, ended early by a NUL.
  void Text(const char* name, const char* text, size_t bytes) {
    std::string quoted = "\"";
    // Stops at `bytes` even without a NUL, so a text filling its whole array is cut at the array's
    // end.
    for (size_t i = 0; i < bytes && text[i] != '\0'; ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      // Control bytes, DEL, the quote and the backslash become \xNN, keeping the value on one line
      // with clear ends; bytes from 0x80 up pass as they are, so multibyte ANSI text stays intact.
      if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
        char esc[8];
        std::snprintf(esc, sizeof esc, "\\x%02X", c);
        quoted += esc;
      } else {
        quoted += static_cast<char>(c);
      }
    }
    Add(name, quoted + "\"");
  }

  void Hex(const uint8_t* bytes, size_t size) {
    char buf[48];
    // The size is always written, even 0; the colon and the bytes follow only for a non-empty
    // record.
    std::snprintf(buf, sizeof buf, " %zu bytes", size);
    text_.fields += buf;
    if (size == 0) return;
    text_.fields += ":";
    const size_t shown = size < kHexShown ? size : kHexShown;
    for (size_t i = 0; i < shown; ++i) {
      std::snprintf(buf, sizeof buf, " %02X", bytes[i]);
      text_.fields += buf;
    }
    if (shown < size) text_.fields += " ...";
  }

  // Comes straight after the name, and no fields follow it.
  void WrongSize(size_t size, size_t expected) {
    char buf[64];
    std::snprintf(buf, sizeof buf, ": %zu bytes, %zu expected", size, expected);
    text_.fields += buf;
  }

  GameCommandText Take() { return std::move(text_); }

 private:
  void Add(const char* name, const std::string& value) {
    text_.fields += ' ';
    text_.fields += name;
    text_.fields += '=';
    text_.fields += value;
  }

  GameCommandText text_;
};

// Copies the record into `r` when its size is exact; otherwise notes the wrong size on the line.
template <typename R>
bool Take(Line& line, const void* record, size_t size, R* r) {
  // Too short and too long are both refused, as is a null record with a non-zero size; memcpy
  // fills the aligned local whatever the source buffer's alignment.
  if (size != sizeof(R) || (size > 0 && record == nullptr)) {
    line.WrongSize(size, sizeof(R));
    return false;
  }
  std::memcpy(r, record, sizeof(R));
  return true;
}

// For commands without a body: any bytes that arrive are noted as a wrong size against 0.
void Empty(Line& line, size_t size) {
  if (size != 0) line.WrongSize(size, 0);
}

GameCommandText DescribeGame(uint16_t sub, const void* record, size_t size) {
  switch (sub) {
    case kSubExchange: {
      Line line("ExchangeCommand");
      ExchangeCommand r;
      if (Take(line, record, size, &r)) {
        line.Field("Buy", r.Buy);
        line.Field("BigStep", r.BigStep);
        line.Field("ToMax", r.ToMax);
      }
      return line.Take();
    }
    case kSubFire: {
      Line line("FireCommand");
      FireCommand r;
      if (Take(line, record, size, &r)) {
        line.Field("CannonType", r.CannonType);
        line.Field("Angle", r.Angle);
        line.Field("Bet", r.Bet);
        line.Field("Barrels", r.Barrels);
        line.Field("LockTargetId", r.LockTargetId);
        line.Field("BulletNo", r.BulletNo);
      }
      return line.Take();
    }
    case kSubHit: {
      Line line("HitCommand");
      HitCommand r;
      if (Take(line, record, size, &r)) {
        line.Field("Chair", r.Chair);
        line.Field("TargetId", r.TargetId);
        line.Field("LockTargetId", r.LockTargetId);
        line.Field("CannonType", r.CannonType);
        line.Field("BulletNo", r.BulletNo);
        line.Field("Bet", r.Bet);
        line.Field("Barrels", r.Barrels);
        line.Field("VictimMultiplierSum", r.VictimMultiplierSum);
        line.Field("Region", r.Region);
        line.Field("Kind71Count", r.Kind71Count);
      }
      return line.Take();
    }
    case kSubSpecialKillRequest: {
      Line line("SpecialKillRequest");
      SpecialKillRequest r;
      if (Take(line, record, size, &r)) {
        line.Field("Chair", r.Chair);
        line.Field("SameKind", r.SameKind);
        line.Field("Chain", r.Chain);
        line.Field("TargetId", r.TargetId);
        line.Field("Count", r.Count);
        // Count comes from the record, so the list is capped at the array's length; the raw Count
        // is still logged above it.
        line.Ids("Ids", r.Ids, r.Count < kSpecialKillIds ? r.Count : kSpecialKillIds);
      }
      return line.Take();
    }
    case kSubNumberTargetHit: {
      Line line("NumberTargetHit");
      NumberTargetHit r;
      if (Take(line, record, size, &r)) line.Field("TargetId", r.TargetId);
      return line.Take();
    }
    case kSubAdmin: {
      Line line("AdminCommand");
      AdminCommand r;
      if (Take(line, record, size, &r)) line.Field("Code", r.Code);
      return line.Take();
    }
    case kSubListAdmin: {
      Line line("ListAdminCommand");
      ListAdminCommand r;
      if (Take(line, record, size, &r)) {
        line.Field("GameId", r.GameId);
        line.Field("Op", r.Op);
      }
      return line.Take();
    }
    case kSubPenguinSetting: {
      Line line("PenguinSettingCommand");
      PenguinSettingCommand r;
      if (Take(line, record, size, &r)) {
        line.Field("GameId", r.GameId);
        line.Field("CaptureCount", r.CaptureCount);
        line.Field("CaptureProbability", r.CaptureProbability);
      }
      return line.Take();
    }
    case kSubShotBetReport: {
      Line line("ShotBetReport");
      ShotBetReport r;
      if (Take(line, record, size, &r)) {
        line.Field("ShooterChair", r.ShooterChair);
        line.Field("BulletNo", r.BulletNo);
        line.Field("Bet", r.Bet);
        line.Field("CannonType", r.CannonType);
      }
      return line.Take();
    }
    case kSubConfigUpdate: {
      Line line("ConfigUpdateCommand");
      Empty(line, size);
      return line.Take();
    }
    case kSubPing: {
      Line line("PingCommand");
      PingCommand r;
      if (Take(line, record, size, &r)) {
        line.Field("Chair", r.Chair);
        line.Field("Tick", r.Tick);
        line.Field("Zero", r.Zero);
      }
      return line.Take();
    }
    case kSubNoTarget: {
      Line line("NoTargetNotice");
      Empty(line, size);
      return line.Take();
    }
    case kSubCannonLevel: {
      Line line("CannonLevelCommand");
      CannonLevelCommand r;
      if (Take(line, record, size, &r)) {
        line.Field("Chair", r.Chair);
        line.Field("Level", r.Level);
      }
      return line.Take();
    }
    case kSubLock: {
      Line line("LockCommand");
      LockCommand r;
      if (Take(line, record, size, &r)) {
        line.Field("Chair", r.Chair);
        line.Field("Unlock", r.Unlock);
      }
      return line.Take();
    }
    case kSubBet: {
      Line line("BetCommand");
      BetCommand r;
      if (Take(line, record, size, &r)) {
        line.Field("Chair", r.Chair);
        line.Field("Bet", r.Bet);
      }
      return line.Take();
    }
    case kSubWheelResult: {
      Line line("WheelResultCommand");
      WheelResultCommand r;
      if (Take(line, record, size, &r)) {
        line.Field("Chair", r.Chair);
        line.Field("AwardIndex", r.AwardIndex);
      }
      return line.Take();
    }
    case kSubChat: {
      Line line("ChatMessage");
      ChatMessage r;
      if (Take(line, record, size, &r)) {
        line.Field("Chair", r.Chair);
        line.Text("Text", r.Text, sizeof r.Text);
      }
      return line.Take();
    }
    case kSubContinueChallenge: {
      Line line("ContinueChallengeCommand");
      Empty(line, size);
      return line.Take();
    }
    default: {
      Line line;
      // A null record is dumped as 0 bytes; the empty name later reads "unknown".
      line.Hex(static_cast<const uint8_t*>(record), record ? size : 0);
      return line.Take();
    }
  }
}

GameCommandText DescribeFrame(uint16_t sub, const void* record, size_t size) {
  switch (sub) {
    case kSubGameOptionCommand: {
      Line line("GameOptionCommand");
      GameOptionCommand r;
      if (Take(line, record, size, &r)) line.Field("Value", r.Value);
      return line.Take();
    }
    case kSubFrameChat: {
      Line line("FrameChatRecord");
      // The chat record has variable length: anything from its head up to the full struct is
      // accepted, and the head size is reported as expected.
      if (size < kFrameChatHeadSize || size > sizeof(FrameChatRecord) || record == nullptr) {
        line.WrongSize(size, kFrameChatHeadSize);
        return line.Take();
      }
      // Zeroed first, so the bytes past `size` read as zero rather than stale stack.
      FrameChatRecord r{};
      std::memcpy(&r, record, size);
      const size_t textBytes = size - kFrameChatHeadSize;
      line.Field("Length", r.Length);
      line.Field("Reserved", r.Reserved);
      line.Field("Colour", r.Colour);
      line.Field("SenderId", r.SenderId);
      line.Field("TargetId", r.TargetId);
      // The text is bounded by both the claimed Length and the bytes received: Length 40 with 20
      // text bytes shows 20.
      line.Text("Text", r.Text, r.Length < textBytes ? r.Length : textBytes);
      return line.Take();
    }
    default: {
      // FrameData gets its name but shows only as hex.
      Line line(sub == kSubFrameData ? "FrameData" : "");
      line.Hex(static_cast<const uint8_t*>(record), record ? size : 0);
      return line.Take();
    }
  }
}

}  // namespace

// Any other main group is dumped as hex, unnamed.
GameCommandText DescribeGameCommandFields(uint16_t main, uint16_t sub, const void* record, size_t size) {
  if (main == kMainGame) return DescribeGame(sub, record, size);
  if (main == kMainFrame) return DescribeFrame(sub, record, size);
  Line line;
  line.Hex(static_cast<const uint8_t*>(record), record ? size : 0);
  return line.Take();
}

std::string DescribeGameCommand(uint16_t main, uint16_t sub, const void* record, size_t size) {
  const GameCommandText text = DescribeGameCommandFields(main, sub, record, size);
  // An unknown 4-byte record gives "<main>/<sub> unknown 4 bytes: 01 02 03 04".
  return std::to_string(main) + "/" + std::to_string(sub) + " " + (text.name.empty() ? "unknown" : text.name) +
         text.fields;
}

std::string DescribeGameCommandPayload(const void* payload, size_t size) {
  // Without a full head nothing can be dispatched, so only the size is told.
  if (payload == nullptr || size < sizeof(GameCommand)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "game command of %zu bytes, no head", size);
    return buf;
  }
  GameCommand head;
  std::memcpy(&head, payload, sizeof head);
  const size_t recordSize = size - sizeof head;
  const uint8_t* record = static_cast<const uint8_t*>(payload) + sizeof head;
  // Nothing after the head passes a null record, so the dump shows " 0 bytes" and any sized record
  // reports a wrong size.
  return DescribeGameCommand(head.CmdMain, head.CmdSub, recordSize ? record : nullptr, recordSize);
}
