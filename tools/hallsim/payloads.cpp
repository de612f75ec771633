/*
 * Builds the byte payloads that the simulated hall puts on the link. Each builder zero-fills a
 * packed record, copies the spec's fields into it and turns it into bytes with RecordBytes. The
 * user enter payload appends descriptors after its fixed record. GameCommandPayload puts any
 * record behind a command head for an IpcSocketRecv message. Texts are copied as given, without
 * conversion.
 */
#include "tools/hallsim/payloads.h"

#include <algorithm>
#include <cstring>

#include "hall/frame_records.h"
#include "hall/ipc_records.h"
#include "hall/user_records.h"
#include "tools/hallsim/record_bytes.h"

namespace {

// Copies text into a fixed field, cut to the field (a full field has no terminator of its own).
void CopyField(char* field, size_t size, const std::string& text) {
  // Writes no terminator itself; since every record is zero-filled first, a shorter text is
  // followed by zeros, and passing one less than the field's size keeps its last byte zero.
  std::memcpy(field, text.data(), std::min(size, text.size()));
}

void AddDescriptor(Bytes* payload, uint16_t type, const std::string& data) {
  // Each descriptor is a head holding the data's length and type, followed by the data bytes with
  // no terminator.
  const UserDescriptor head = {static_cast<uint16_t>(data.size()), type};
  const Bytes bytes = RecordBytes(head);
  payload->insert(payload->end(), bytes.begin(), bytes.end());
  payload->insert(payload->end(), data.begin(), data.end());
}

}  // namespace

Bytes ConfigPayload(const ConfigSpec& spec) {
  HallConfigRecord config = {};
  config.UserId = spec.userId;
  config.Table = spec.table;
  config.Chair = spec.chair;
  config.ChairCount = spec.chairCount;
  config.PlainTitle = spec.plainTitle;
  // One byte less than the field, so a cut name or room name still ends in a zero.
  CopyField(config.Name24, sizeof config.Name24 - 1, spec.name);
  CopyField(config.RoomName, sizeof config.RoomName - 1, spec.roomName);
  return RecordBytes(config);
}

Bytes UserEnterPayload(const UserSpec& spec) {
  UserEnterRecord enter = {};
  enter.UserId = spec.userId;
  enter.Rights = spec.rights;
  enter.MemberOrder = spec.memberOrder;
  enter.Table = spec.table;
  enter.Chair = spec.chair;
  enter.Status = spec.status;
  std::memcpy(enter.ScoreBlock, spec.score, sizeof enter.ScoreBlock);
  Bytes payload = RecordBytes(enter);
  // The nickname is left out when empty and is cut to kUserTextSize bytes otherwise.
  if (!spec.nickName.empty()) AddDescriptor(&payload, UserDescriptorNickName, spec.nickName.substr(0, kUserTextSize));
  // Every enter payload ends with an empty descriptor of type 0, which comes after the nickname
  // when there is one.
  AddDescriptor(&payload, 0, std::string());
  return payload;
}

Bytes UserStatusPayload(uint32_t userId, uint8_t status) {
  UserStatusRecord record = {};
  record.UserId = userId;
  record.Status = status;
  return RecordBytes(record);
}

Bytes UserScorePayload(uint32_t userId, uint32_t tag, const uint32_t score[8]) {
  UserScoreRecord record = {};
  record.Kept20 = tag;
  record.UserId = userId;
  std::memcpy(record.ScoreBlock, score, sizeof record.ScoreBlock);
  return RecordBytes(record);
}

Bytes MemberOrderPayload(uint32_t userId, uint8_t order) {
  MemberOrderRecord record = {};
  record.MemberOrder = order;
  record.UserId = userId;
  return RecordBytes(record);
}

Bytes GameCommandPayload(uint16_t cmdMain, uint16_t cmdSub, const Bytes& record) {
  const GameCommand head = {cmdMain, cmdSub};
  // Sized once for head and record; an empty record gives a payload of the head alone.
  Bytes payload(sizeof head + record.size());
  std::memcpy(payload.data(), &head, sizeof head);
  std::copy(record.begin(), record.end(), payload.begin() + sizeof head);
  return payload;
}

Bytes GameOptionRecord(uint8_t gameStatus, uint8_t lookonAllowed) {
  const GameOption option = {gameStatus, lookonAllowed};
  return RecordBytes(option);
}

Bytes SystemMessageRecord(uint16_t type, int length, const std::string& text) {
  // The text's length plus its terminator, capped to fit the 16-bit field; e.g. "abc" gives 4. A
  // non-negative length is stored as given, even when it differs from the text, while the bytes
  // after the head are always the text and one zero.
  const size_t withTerminator = std::min<size_t>(text.size() + 1, 0xFFFF);
  const SystemMessageHead head = {type, static_cast<uint16_t>(length < 0 ? withTerminator : length)};
  Bytes record = RecordBytes(head);
  record.insert(record.end(), text.begin(), text.end());
  record.push_back(0);
  return record;
}

Bytes SystemTextRecord(const std::string& text) {
  Bytes record(text.begin(), text.end());
  record.push_back(0);
  return record;
}

Bytes HallNoticeRecord(const std::string& sender, const std::string& text) {
  HallNotice notice = {};
  CopyField(notice.Sender, sizeof notice.Sender, sender);
  // Notice fields take their full size, so a text that fills a field has no terminator; QuotedText
  // reads such a field only up to its size.
  CopyField(notice.Text, sizeof notice.Text, text);
  return RecordBytes(notice);
}
