/*
 * Turns each message that crosses the link into one timestamped text line in the file that Open
 * creates. OnReceived and OnSent hand the message to Describe, and Write adds the kind and the
 * seconds since Open. Describe names the link message and adds decoded fields. For socket messages
 * that are long enough to hold a GameCommand head, it also adds the command numbers, name and
 * record fields. It ends with a capped hex dump. Messages from the game are decoded by the game's
 * own command text, and those the hall sends are decoded by the server tables and decoders here.
 */
#include "tools/hallsim/message_log.h"

#include <cerrno>
#include <cstring>

#include "game/room/game_command_log.h"
#include "hall/frame_records.h"
#include "hall/user_records.h"
#include "tools/hallsim/message_names.h"
#include "tools/hallsim/server_record_text.h"
#include "platform/win/text_convert.h"

namespace {

// The hex dump shows at most this many bytes, and longer data ends in " ...", so a large record
// still gives one short line.
constexpr size_t kHexBytes = 32;

// Each byte becomes " %02x", three characters plus the terminator, which is why byte has four
// chars; e.g. a 40-byte record prints 32 pairs and then " ...".
std::string Hex(const uint8_t* data, size_t size) {
  std::string text;
  char byte[4];
  for (size_t i = 0; i < size && i < kHexBytes; ++i) {
    std::snprintf(byte, sizeof byte, " %02x", data[i]);
    text += byte;
  }
  if (size > kHexBytes) text += " ...";
  return text;
}

// Reads at most limit bytes and stops at the first zero, so a fixed field filled to its end
// without a terminator is not read past; the code-page text is then converted to UTF-8 and quoted.
std::string QuotedText(const char* text, size_t limit) {
  return "\"" + winport::Utf8FromAnsi(std::string(text, strnlen(text, limit))) + "\"";
}

// Copies a value out of a packed payload at any byte offset without alignment concerns; the caller
// must already have checked that offset plus sizeof(T) fits in the data.
template <typename T>
T Read(const uint8_t* data, size_t offset) {
  T value;
  std::memcpy(&value, data + offset, sizeof value);
  return value;
}

// The fields of the configuration and user messages and of the texts that the hall sends.
std::string DescribeHallPayload(uint16_t main, uint16_t sub, const uint8_t* payload, size_t size) {
  // Every branch first checks that the payload holds at least its record, so a short payload gives
  // no fields instead of a read past its end.
  if (main == IpcMainConfig && sub == IpcConfig && size >= sizeof(HallConfigRecord)) {
    HallConfigRecord config;
    std::memcpy(&config, payload, sizeof config);
    return " user=" + std::to_string(config.UserId) + " table=" + std::to_string(config.Table) +
           " chair=" + std::to_string(config.Chair) + " chairs=" + std::to_string(config.ChairCount) +
           " room=" + QuotedText(config.RoomName, sizeof config.RoomName);
  }
  if (main != IpcMainUser) return std::string();
  if (sub == IpcUserEnter && size >= sizeof(UserEnterRecord)) {
    UserRecord user;
    BuildUserRecord(payload, size, &user);
    // The coins are printed as a signed 32-bit value, so a negative balance shows with its minus
    // sign.
    return " user=" + std::to_string(user.UserId) + " table=" + std::to_string(user.Table) +
           " chair=" + std::to_string(user.Chair) + " status=" + std::to_string(user.Status) +
           " coins=" + std::to_string(static_cast<int32_t>(user.Coins)) +
           " nick=" + QuotedText(user.NickName, sizeof user.NickName);
  }
  if (sub == IpcUserStatus && size >= sizeof(UserStatusRecord)) {
    // The shorter records are not copied whole; single fields are read at fixed byte offsets once
    // the size check has passed.
    return " user=" + std::to_string(Read<uint32_t>(payload, 0)) + " status=" + std::to_string(payload[6]);
  }
  if (sub == IpcUserScore && size >= sizeof(UserScoreRecord)) {
    return " user=" + std::to_string(Read<uint32_t>(payload, 4)) +
           " coins=" + std::to_string(Read<int32_t>(payload, 8));
  }
  if (sub == IpcMemberOrder && size >= sizeof(MemberOrderRecord)) {
    return " user=" + std::to_string(Read<uint32_t>(payload, 4)) + " order=" + std::to_string(payload[0]);
  }
  return std::string();
}

std::string DescribeHallRecord(uint16_t cmdMain, uint16_t cmdSub, const uint8_t* record, size_t size) {
  // A notice must be exactly its record's size, while a system message needs only its head; its
  // type is the first two bytes and the text after the head comes from SystemMessageText.
  if (cmdMain == kCmdMainHall && cmdSub == kHallNotice && size == sizeof(HallNotice)) {
    HallNotice notice;
    std::memcpy(&notice, record, sizeof notice);
    return " sender=" + QuotedText(notice.Sender, sizeof notice.Sender) +
           " text=" + QuotedText(notice.Text, sizeof notice.Text);
  }
  if (cmdMain == kCmdMainFrame && cmdSub == kFrameSystemMessage && size >= sizeof(SystemMessageHead)) {
    const std::string text = SystemMessageText(record, size);
    return " type=" + std::to_string(Read<uint16_t>(record, 0)) + " text=" + QuotedText(text.c_str(), text.size());
  }
  // System text has no head, so any non-empty record is decoded.
  if (cmdMain == kCmdMainFrame && cmdSub == kFrameSystemText && size > 0) {
    const std::string text = SystemTextText(record, size);
    return " text=" + QuotedText(text.c_str(), text.size());
  }
  return std::string();
}

}  // namespace

// The file is closed only when Open succeeded.
MessageLog::~MessageLog() {
  if (file_) std::fclose(file_);
}

bool MessageLog::Open(const std::string& path, std::string* error) {
  // Mode "w" empties an existing log of the same name.
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    *error = "cannot write the log " + path + ": " + std::strerror(errno);
    return false;
  }
  // The clock restarts only on a successful open, so logged times count from here.
  start_ = std::chrono::steady_clock::now();
  return true;
}

std::string MessageLog::Describe(const LinkMessage& message, bool fromGame) {
  const IpcHeader& header = message.Header;
  std::string text = IpcMessageName(header.Main, header.Sub) + " " + std::to_string(header.Main) + "/" +
                     std::to_string(header.Sub) + " size=" + std::to_string(message.Payload.size());
  // A message that is not a socket message, or that is too short for a command head, is described
  // as a whole payload; hall payload fields are added only for what the hall sends.
  if (header.Main != IpcMainSocket || message.Payload.size() < sizeof(GameCommand)) {
    if (!fromGame) text += DescribeHallPayload(header.Main, header.Sub, message.Payload.data(), message.Payload.size());
    return text + (message.Payload.empty() ? "" : " |" + Hex(message.Payload.data(), message.Payload.size()));
  }
  GameCommand head;
  std::memcpy(&head, message.Payload.data(), sizeof head);
  const uint8_t* record = message.Payload.data() + sizeof head;
  const size_t size = message.Payload.size() - sizeof head;
  text += " cmd=" + std::to_string(head.CmdMain) + "/" + std::to_string(head.CmdSub);
  std::string name, fields;
  // Received messages come from the game and are named and decoded by its command text, whose
  // fields are kept only when it knows a name. Sent messages take their name from the server table
  // and their fields from the hall records here, or else from DescribeServerRecord.
  if (fromGame) {
    GameCommandText described = DescribeGameCommandFields(head.CmdMain, head.CmdSub, record, size);
    name = std::move(described.name);
    if (!name.empty()) fields = winport::Utf8FromAnsi(described.fields);
  } else {
    name = ServerCommandName(head.CmdMain, head.CmdSub);
    fields = DescribeHallRecord(head.CmdMain, head.CmdSub, record, size);
    if (fields.empty()) fields = DescribeServerRecord(head.CmdMain, head.CmdSub, record, size);
  }
  if (!name.empty()) text += " " + name;
  text += " record=" + std::to_string(size) + fields;
  // The dump covers the record only, without the command head.
  if (size) text += " |" + Hex(record, size);
  return text;
}

void MessageLog::Note(const std::string& text) { Write("note", text); }
void MessageLog::OnReceived(const LinkMessage& message) { Write("recv", Describe(message, true)); }
void MessageLog::OnSent(const LinkMessage& message) { Write("send", Describe(message, false)); }
void MessageLog::OnDropped(const std::string& why) { Write("drop", why); }

void MessageLog::Write(const char* kind, const std::string& text) {
  // Until Open succeeds, lines are dropped.
  if (!file_) return;
  // Seconds since Open as a double, printed with three decimals in a nine-wide field; e.g. 12.5 s
  // prints "[   12.500]".
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  std::fprintf(file_, "[%9.3f] %s %s\n", seconds, kind, text.c_str());
  // Each line is flushed as it is written, so everything logged so far is in the file even if the
  // process ends without closing it.
  std::fflush(file_);
}
