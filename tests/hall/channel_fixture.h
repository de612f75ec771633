/*
 * Builds a HallChannel that is already connected to a fake hall before each test, plus helpers
 * that play the hall's side. SetUp opens the block, runs Initialize and then clears the
 * transport's record of sent messages, so a test sees only what the channel sends afterwards. Each
 * helper packs a record, wraps it in an IPC message and pumps it through the channel window.
 * SentNumbers turns what the channel sent into short strings that tests can compare.
 */
#pragma once
// A HallChannel opened over the fake transport with a 16-byte room-token block "room1", and
// helpers that play the hall's side.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hall/frame_records.h"
#include "hall/hall_channel.h"
#include "hall/user_records.h"
#include "tests/hall/fake_channel_transport.h"
#include "tests/hall/recording_sink.h"

class ChannelFixture : public ::testing::Test {
 protected:
  static HWND GameWindow() { return HandleFromValue(0x00ABCDEF); }

  void SetUp() override {
    // The block is 16 bytes and its Size field is 16. AddBlock writes the hall window at offset
    // 12, which is the smallest block the size tests accept.
    transport.AddBlock("room1", 16, 16);
    ASSERT_TRUE(channel.Initialize(GameWindow(), "raviv.exe /RoomToken:room1", &sink));
    // Initialize has already sent its connect message to the hall, so clearing here leaves replies
    // alone in sent.
    transport.sent.clear();
  }

  // The hall sends one message; the channel window handles it when the pump runs.
  void Receive(uint16_t main, uint16_t sub, const std::vector<uint8_t>& payload = {}) {
    transport.DeliverCopyData(IpcMessage(main, sub, payload));
    // A delivered copy is only queued by a post; nothing reaches the sink until Pump dispatches
    // that post.
    transport.Pump();
  }
  void ReceiveCommand(uint16_t cmdMain, uint16_t cmdSub, const std::vector<uint8_t>& record = {}) {
    Receive(IpcMainSocket, IpcSocketRecv, GameCommandPayload(cmdMain, cmdSub, record));
  }

  void Config(uint32_t ownUser, uint16_t ownChair, uint16_t chairCount) {
    HallConfigRecord config = {};
    config.UserId = ownUser;
    // Table 7 matches the table EnterRecord uses, so the config and the users it admits sit at the
    // same table.
    config.Table = 7;
    config.Chair = ownChair;
    config.ChairCount = chairCount;
    Receive(IpcMainConfig, IpcConfig, Bytes(config));
  }

  static UserEnterRecord EnterRecord(uint32_t user, uint16_t chair, uint8_t status) {
    UserEnterRecord enter = {};
    enter.UserId = user;
    enter.Table = 7;
    enter.Chair = chair;
    enter.Status = status;
    return enter;
  }
  static void AddDescriptor(std::vector<uint8_t>* payload, uint16_t type, const std::vector<uint8_t>& data) {
    // A descriptor head is the data's byte count followed by its type; the raw data comes straight
    // after it in the payload.
    const UserDescriptor head = {static_cast<uint16_t>(data.size()), type};
    const std::vector<uint8_t> bytes = Bytes(head);
    payload->insert(payload->end(), bytes.begin(), bytes.end());
    payload->insert(payload->end(), data.begin(), data.end());
  }
  static std::vector<uint8_t> Text(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

  void Enter(uint32_t user, uint16_t chair, uint8_t status = UserStatusSitting) {
    Receive(IpcMainUser, IpcUserEnter, Bytes(EnterRecord(user, chair, status)));
  }
  void Status(uint32_t user, uint8_t status) {
    UserStatusRecord record = {};
    record.UserId = user;
    record.Status = status;
    Receive(IpcMainUser, IpcUserStatus, Bytes(record));
  }

  // The main/sub of each message the channel sent, e.g. "0/2" or "1/1 101/1".
  std::vector<std::string> SentNumbers() const {
    std::vector<std::string> numbers;
    for (const SentMessage& message : transport.sent) {
      const IpcHeader header = message.Header();
      std::string line = std::to_string(header.Main) + "/" + std::to_string(header.Sub);
      // The 8-byte IPC header is followed by the game command head, so a socket message of at
      // least 12 bytes adds its command numbers. For example, SendSocketCommand(100, 13) reads
      // "1/1 100/13".
      if (header.Main == IpcMainSocket && message.Bytes.size() >= 12) {
        GameCommand head;
        std::memcpy(&head, message.Bytes.data() + 8, sizeof head);
        line += " " + std::to_string(head.CmdMain) + "/" + std::to_string(head.CmdSub);
      }
      numbers.push_back(line);
    }
    return numbers;
  }

  FakeChannelTransport transport;
  RecordingSink sink;
  HallChannel channel{&transport};
};
