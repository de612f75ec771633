/*
 * Turns the hall's packed wire records into the in-memory UserRecord and RoomInfo. BuildUserRecord
 * zero-fills the record, copies the fixed enter fields, then walks the descriptor list behind
 * them, so any text not supplied stays an empty string.
 */
#include "hall/user_records.h"

#include <cstring>

#include "hall/descriptor_reader.h"

namespace {

// Copies a descriptor's data into a field of `capacity` bytes; larger data is not taken.
void TakeDescriptor(const UserDescriptor& head, const uint8_t* data, void* field, size_t capacity) {
  // A descriptor too large for its field is skipped whole, not cut short. A 32-byte nickname fits
  // the 33-byte field and stays terminated by the zero fill.
  if (head.DataSize == 0 || head.DataSize > capacity) return;
  std::memcpy(field, data, head.DataSize);
}

void CopyName(char* to, const char* from, size_t fieldSize) {
  // At most fieldSize − 1 characters are copied so the terminator always fits: a 32-byte field
  // keeps 31.
  const size_t length = strnlen(from, fieldSize - 1);
  std::memcpy(to, from, length);
  to[length] = '\0';
}

}  // namespace

// Wire words 0 to 7 are stored in the record's order: 2, 1, 0, then 3 to 7.
void StoreScoreBlock(UserRecord* record, const uint32_t wireWords[8]) {
  record->ScoreWord2 = wireWords[2];
  record->ScoreWord1 = wireWords[1];
  record->Coins = wireWords[0];
  for (int i = 0; i < 5; ++i) record->ScoreWords3To7[i] = wireWords[3 + i];
}

void BuildUserRecord(const uint8_t* payload, size_t size, UserRecord* record) {
  UserEnterRecord enter;
  std::memcpy(&enter, payload, sizeof enter);
  std::memset(record, 0, sizeof *record);
  record->Kept0 = enter.Kept0;
  record->Kept76 = enter.Kept76;
  record->UserId = enter.UserId;
  record->Kept12 = enter.Kept12;
  record->Kept8 = enter.Kept8;
  record->Rights = enter.Rights;
  record->Kept20 = enter.Kept20;
  record->Kept24 = enter.Kept24;
  record->Kept28 = enter.Kept28;
  record->MemberOrder = enter.MemberOrder;
  record->Kept30 = enter.Kept30;
  StoreScoreBlock(record, enter.ScoreBlock);
  record->Table = enter.Table;
  record->Chair = enter.Chair;
  record->Status = enter.Status;
  std::memcpy(record->Kept80, enter.Kept80, sizeof record->Kept80);

  // The list starts right after the 148-byte fixed part. Callers must pass a size of at least 148,
  // as OnUserMessage checks.
  DescriptorReader reader(payload + sizeof enter, size - sizeof enter);
  UserDescriptor head;
  const uint8_t* data = nullptr;
  while (reader.Next(&head, &data)) {
    switch (head.Type) {
      case UserDescriptorNickName: TakeDescriptor(head, data, record->NickName, kUserTextSize); break;
      case UserDescriptorText301: TakeDescriptor(head, data, record->Text301, kUserTextSize); break;
      case UserDescriptorText9: TakeDescriptor(head, data, record->Text9, kUserTextSize); break;
      case UserDescriptorByte304: TakeDescriptor(head, data, &record->Byte304, 1); break;
      default: break;
    }
  }
}

void CopyRoomInfo(const HallConfigRecord& config, RoomInfo* info) {
  info->Room8 = config.Room8;
  info->Room10 = config.Room10;
  info->Room12 = config.Room12;
  info->ChairCount = config.ChairCount;
  info->Room20 = config.Room20;
  info->PlainTitle = config.PlainTitle;
  CopyName(info->Name24, config.Name24, sizeof info->Name24);
  CopyName(info->RoomName, config.RoomName, sizeof info->RoomName);
}
