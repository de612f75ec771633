#pragma once
// The payloads and records the hall sends, built byte for byte from the link's records. Texts are given in
// code page 936.

#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

struct ConfigSpec {
  uint32_t userId = 0;
  uint16_t table = 0;
  uint16_t chair = 0;
  uint16_t chairCount = 6;
  uint8_t plainTitle = 0;
  std::string name;       // the second name field, not read by the game
  std::string roomName;
};

struct UserSpec {
  uint32_t userId = 0;
  uint16_t table = 0;
  uint16_t chair = 0;
  uint8_t status = 2;
  uint32_t rights = 0;
  uint8_t memberOrder = 0;
  uint32_t score[8] = {};   // wire order: word 0 is the coins
  std::string nickName;
};

Bytes ConfigPayload(const ConfigSpec& spec);
Bytes UserEnterPayload(const UserSpec& spec);
Bytes UserStatusPayload(uint32_t userId, uint8_t status);
Bytes UserScorePayload(uint32_t userId, uint32_t tag, const uint32_t score[8]);
Bytes MemberOrderPayload(uint32_t userId, uint8_t order);
// IpcSocketRecv payload: the GameCommand head and the record.
Bytes GameCommandPayload(uint16_t cmdMain, uint16_t cmdSub, const Bytes& record);

// Records of the frame commands and hall notices (inside a GameCommand).
Bytes GameOptionRecord(uint8_t gameStatus, uint8_t lookonAllowed);
// A negative length: the text's length with its terminator.
Bytes SystemMessageRecord(uint16_t type, int length, const std::string& text);
Bytes SystemTextRecord(const std::string& text);
Bytes HallNoticeRecord(const std::string& sender, const std::string& text);
