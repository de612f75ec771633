/*
 * Records every HallChannelSink callback as one string in calls, in the order the calls arrive, so
 * a test can compare the whole sequence at once. The user callbacks share one format, the name
 * followed by the record's user id (or null), the chair and the value. OnGameMessage also keeps a
 * copy of its data bytes in lastRecord. The two bool callbacks return whatever the test has put in
 * gameMessageResult and sceneResult beforehand.
 */
#pragma once
// A HallChannelSink that writes every call as one line, e.g. "OnUserEnter(1001,4,0)" (the record's user id,
// or "null") or "ShowMessage(text,1)".

#include <cstdio>
#include <string>
#include <vector>

#include "hall/hall_channel_sink.h"
#include "hall/user_records.h"

class RecordingSink : public HallChannelSink {
 public:
  void OnOwnUserGone() override { calls.push_back("OnOwnUserGone"); }
  void CloseGame() override { calls.push_back("CloseGame"); }
  // The command pair is printed as main/sub. When data is null, lastRecord is left as it was, so
  // it still holds the bytes of the last message that had data.
  bool OnGameMessage(const uint16_t cmd[2], const void* data, uint16_t size) override {
    calls.push_back("OnGameMessage(" + std::to_string(cmd[0]) + "/" + std::to_string(cmd[1]) + "," +
                    (data ? "data" : "null") + "," + std::to_string(size) + ")");
    if (data) lastRecord.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    return gameMessageResult;
  }
  bool OnScene(uint8_t gameStatus, bool looksOn, const void* data, uint16_t size) override {
    calls.push_back("OnScene(" + std::to_string(gameStatus) + "," + (looksOn ? "1" : "0") + "," +
                    (data ? "data" : "null") + "," + std::to_string(size) + ")");
    return sceneResult;
  }
  void OnMemberOrder(UserRecord* user, uint16_t chair, uint32_t v) override { Add("OnMemberOrder", user, chair, v); }
  void OnUserStatus(UserRecord* user, uint16_t chair, uint32_t v) override { Add("OnUserStatus", user, chair, v); }
  void OnUserLeave(UserRecord* user, uint16_t chair, uint32_t v) override { Add("OnUserLeave", user, chair, v); }
  void OnUserEnter(UserRecord* user, uint16_t chair, uint32_t v) override { Add("OnUserEnter", user, chair, v); }
  void OnUserScore(UserRecord* user, uint16_t chair, uint32_t v) override { Add("OnUserScore", user, chair, v); }
  // std::to_string promotes the uint8_t flag to an integer, so the flag prints as digits rather
  // than as a character.
  void ShowMessage(const char* text, uint8_t flag) override {
    calls.push_back("ShowMessage(" + std::string(text) + "," + std::to_string(flag) + ")");
  }

  std::vector<std::string> calls;
  std::vector<uint8_t> lastRecord;
  // The defaults are what the channel sees unless a test changes them: game messages are reported
  // as not handled and scenes as handled.
  bool gameMessageResult = false;
  bool sceneResult = true;

 private:
  // One format for all five user callbacks, for example "OnUserLeave(null,4,0)" when no record is
  // passed.
  void Add(const char* name, UserRecord* user, uint16_t chair, uint32_t value) {
    calls.push_back(std::string(name) + "(" + (user ? std::to_string(user->UserId) : std::string("null")) + "," +
                    std::to_string(chair) + "," + std::to_string(value) + ")");
  }
};
