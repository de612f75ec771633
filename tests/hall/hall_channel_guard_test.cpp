// The channel under a hall that misbehaves: a burst of messages larger than the queue, posts that fail, a
// hall that dies without closing, and a hall that closed the link.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/hall/channel_fixture.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

TEST_F(ChannelFixture, ACopyWhosePostFailsIsDroppedWithOneLogLine) {
  transport.postsFail = true;
  transport.DeliverCopyData(IpcMessage(IpcMainSocket, IpcSocketRecv, GameCommandPayload(100, 1)));
  transport.postsFail = false;
  transport.DeliverCopyData(IpcMessage(IpcMainControl, IpcCloseGame));
  transport.Pump();
  // The close is handled by its own post, not the older command.
  EXPECT_THAT(sink.calls, ElementsAre("CloseGame"));
  ASSERT_EQ(transport.logged.size(), 1u);
  EXPECT_THAT(transport.logged[0], HasSubstr("hall message 1/2 dropped"));
}

TEST_F(ChannelFixture, ABurstBeyondTheQueueIsDroppedAndTheQueueStaysBounded) {
  const size_t burst = HallChannel::kMaxQueuedMessages + 500;
  for (size_t i = 0; i < burst; ++i) {
    transport.DeliverCopyData(IpcMessage(IpcMainSocket, IpcSocketRecv, GameCommandPayload(100, 1)));
  }
  EXPECT_EQ(transport.posted.size(), HallChannel::kMaxQueuedMessages);
  EXPECT_EQ(transport.logged.size(), 500u);
  transport.Pump();
  EXPECT_EQ(sink.calls.size(), HallChannel::kMaxQueuedMessages);

  // Room again once the queue has been handled: a close after the burst is handled at once.
  sink.calls.clear();
  Receive(IpcMainControl, IpcCloseGame);
  EXPECT_THAT(sink.calls, ElementsAre("CloseGame"));
}

TEST_F(ChannelFixture, AHallWindowThatIsGoneClosesTheGameOnce) {
  ASSERT_EQ(transport.timers.count(HallChannel::kHallWatchTimer), 1u);
  EXPECT_EQ(transport.timers[HallChannel::kHallWatchTimer], HallChannel::kHallWatchMs);
  transport.FireTimers();
  EXPECT_THAT(sink.calls, IsEmpty());

  transport.hallAlive = false;
  transport.FireTimers();
  transport.FireTimers();
  EXPECT_THAT(sink.calls, ElementsAre("CloseGame"));
  EXPECT_THAT(transport.timers, IsEmpty());
}

TEST(HallWatchTest, AGameWithoutAHallWindowWatchesNothing) {
  FakeChannelTransport transport;
  RecordingSink sink;
  HallChannel channel(&transport);
  ASSERT_TRUE(channel.Initialize(HandleFromValue(1), "raviv.exe", &sink));
  EXPECT_THAT(transport.timers, IsEmpty());
}

TEST_F(ChannelFixture, AfterTheHallsCloseNothingIsSentAndNothingWatched) {
  Receive(IpcMainChannel, IpcClose);
  EXPECT_THAT(SentNumbers(), ElementsAre("0/3"));
  EXPECT_THAT(transport.timers, IsEmpty());

  transport.hallAlive = false;
  transport.FireTimers();
  EXPECT_FALSE(channel.SendSocketCommand(100, 13));
  EXPECT_FALSE(channel.SendGameOption());
  EXPECT_TRUE(channel.Shutdown());
  EXPECT_THAT(SentNumbers(), ElementsAre("0/3"));
  EXPECT_THAT(sink.calls, IsEmpty());
}

}  // namespace
