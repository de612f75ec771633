// The channel window, the room-token block, sending to the hall and the handling of received messages.

#include "hall/hall_channel.h"

#include <cstring>

#include "hall/frame_records.h"
#include "hall/room_token.h"
#include "platform/win/win_window.h"

// The one channel that WindowProc passes messages to. While it is null, the window procedure drops
// every message it receives.
HallChannel* HallChannel::instance_ = nullptr;

// The window procedure serves the first channel made; a later one does not take it over while it lives.
HallChannel::HallChannel(ChannelTransport* transport) : transport_(transport) {
  if (!instance_) instance_ = this;
}

HallChannel::~HallChannel() {
  // Clearing the pointer before teardown stops WindowProc from reaching a destroyed object. Only
  // the channel that claimed the pointer releases it.
  if (instance_ == this) instance_ = nullptr;
  CloseRoomToken();
}

bool HallChannel::Initialize(HWND gameWindow, const std::string& commandLine, HallChannelSink* sink) {
  // An empty command line fails before any state is touched. A line without the token switch
  // succeeds below, with no hall link.
  if (commandLine.empty()) return false;
  gameWindow_ = gameWindow;
  sink_ = sink;
  // The window is created once and kept across repeated Initialize calls.
  if (!channelWindow_) channelWindow_ = transport_->CreateChannelWindow(&HallChannel::WindowProc);

  const std::string token = RoomTokenFromCommandLine(commandLine);
  // With no token the game runs without a hall: there is no hall window and no watch timer, and
  // every SendIpc returns false.
  if (token.empty()) return true;
  if (!IsValidRoomToken(token)) return false;
  // A block mapped by an earlier Initialize is released before the new one is opened.
  CloseRoomToken();
  RoomTokenView view;
  if (!transport_->OpenRoomToken(token, &view)) return false;
  RoomTokenBlock block;
  // The mapping must hold the whole 16-byte block before it is copied. A smaller view is closed
  // and Initialize fails.
  if (view.Size < sizeof block) {
    transport_->CloseRoomToken(view);
    return false;
  }
  std::memcpy(&block, view.View, sizeof block);
  // The block's own Size must cover the 16 bytes read and fit inside the mapping. For example,
  // Size 12 is rejected, and so is Size 32 in a 16-byte view.
  if (block.Size < sizeof block || block.Size > view.Size) {
    transport_->CloseRoomToken(view);
    return false;
  }
  // From here the view stays open until CloseRoomToken, so the hall can read the game window
  // written next.
  roomToken_ = view;
  uint8_t* shared = static_cast<uint8_t*>(view.View);
  const uint32_t game = HandleValue(gameWindow_);
  // This is written into the shared mapping, not the local copy, so the hall sees it at byte 4.
  std::memcpy(shared + offsetof(RoomTokenBlock, GameWindow), &game, sizeof game);
  uint32_t hall = 0;
  // The hall window is read from the mapping for the same reason. A zero value gives a null hall
  // window, which leaves the link silent.
  std::memcpy(&hall, shared + offsetof(RoomTokenBlock, HallWindow), sizeof hall);
  hallWindow_ = HandleFromValue(hall);
  // The timer runs WatchHall once a second, so a hall that vanishes without sending IpcClose still
  // closes the game.
  if (hallWindow_ && channelWindow_) transport_->StartTimer(channelWindow_, kHallWatchTimer, kHallWatchMs);
  SendConnect();
  return true;
}

void HallChannel::CloseRoomToken() {
  // When both fields are empty nothing is mapped, so a second call from Shutdown or the destructor
  // does nothing.
  if (!roomToken_.View && !roomToken_.Mapping) return;
  transport_->CloseRoomToken(roomToken_);
  roomToken_ = RoomTokenView();
}

bool HallChannel::Shutdown() {
  // This is sent before the window is destroyed, because SendIpc names the channel window as the
  // sender. It sends nothing when there is no live hall window.
  SendIpcCommand(IpcMainChannel, IpcClose);
  if (channelWindow_) {
    transport_->DestroyChannelWindow(channelWindow_);
    channelWindow_ = nullptr;
  }
  // The pointer is released here as well, so WindowProc stops reaching this channel even while the
  // object still lives.
  if (instance_ == this) instance_ = nullptr;
  sink_ = nullptr;
  queue_.clear();
  FreeUsers();
  CloseRoomToken();
  return true;
}

bool HallChannel::IsLookon() { return lookon_; }
bool HallChannel::IsLookonAllowed() { return lookonAllowed_; }
RoomInfo* HallChannel::GetRoomInfo() { return &roomInfo_; }
uint8_t HallChannel::GetGameStatus() { return gameStatus_; }
void HallChannel::SetGameStatus(uint8_t status) { gameStatus_ = status; }
uint16_t HallChannel::GetMyChair() { return ownChair_; }
UserRecord* HallChannel::GetMyUserRecord() { return myUser_; }

bool HallChannel::SendIpc(uint16_t main, uint16_t sub, const void* data, uint16_t size) {
  // A send needs three things: the payload fits 4096 bytes, a hall window is known, and the
  // transport reports that window still alive.
  if (size > kIpcMaxPayload || !hallWindow_ || !transport_->IsLiveWindow(hallWindow_)) return false;
  uint8_t message[kIpcMaxMessage];
  IpcHeader header = {kIpcVersion, sizeof(IpcHeader), main, sub};
  if (data) {
    std::memcpy(message + sizeof header, data, size);
    // Size counts the header and the payload: 10 bytes of data give 8 + 10 = 18. With null data
    // only the 8-byte header goes out, whatever size says.
    header.Size = static_cast<uint16_t>(sizeof header + size);
  }
  std::memcpy(message, &header, sizeof header);
  transport_->SendCopyData(hallWindow_, channelWindow_, message, header.Size);
  return true;
}

bool HallChannel::SendIpcCommand(uint16_t main, uint16_t sub) { return SendIpc(main, sub, nullptr, 0); }

bool HallChannel::SendSocketData(uint16_t cmdMain, uint16_t cmdSub, const void* data, uint16_t size) {
  // A record may take at most 4092 bytes, so that the 4-byte command head plus the record still
  // fits one 4096-byte IPC payload.
  if (size > kGameCommandMaxRecord) return false;
  // Null data sends the head alone, whatever size was given.
  if (!data) size = 0;
  uint8_t command[kIpcMaxPayload];
  const GameCommand head = {cmdMain, cmdSub};
  std::memcpy(command, &head, sizeof head);
  if (size) std::memcpy(command + sizeof head, data, size);
  return SendIpc(IpcMainSocket, IpcSocketSend, command, static_cast<uint16_t>(sizeof head + size));
}

bool HallChannel::SendSocketCommand(uint16_t cmdMain, uint16_t cmdSub) {
  const GameCommand head = {cmdMain, cmdSub};
  return SendIpc(IpcMainSocket, IpcSocketSend, &head, sizeof head);
}

bool HallChannel::SendFrameData(const void* data, uint16_t size) {
  return SendSocketData(kCmdMainFrame, kFrameData, data, size);
}

bool HallChannel::SendChat(uint32_t targetUserId, const char* text, uint32_t colour) {
  if (!myUser_) return false;
  FrameChatRecord record = {};
  // strnlen caps the text at kFrameChatMaxText bytes and needs no terminator within that span.
  // Null text sends an empty chat.
  const size_t length = text ? strnlen(text, kFrameChatMaxText) : 0;
  record.Length = static_cast<uint16_t>(length);
  record.Colour = colour;
  record.SenderId = ownUserId_;
  record.TargetId = targetUserId;
  if (length) std::memcpy(record.Text, text, length);
  // Only the filled part of the record goes out: the fixed head plus the text length, so a
  // 5-character text adds 5 bytes.
  SendSocketData(kCmdMainFrame, kFrameChat, &record, static_cast<uint16_t>(kFrameChatHeadSize + length));
  return true;
}

bool HallChannel::SendConnect() {
  if (!hallWindow_) return false;
  return SendIpcCommand(IpcMainChannel, IpcConnect);
}

bool HallChannel::SendGameOption() {
  const GameOptionCommand option = {1};
  return SendSocketData(kCmdMainFrame, kFrameGameOption, &option, sizeof option);
}

// This is a static function because the transport registers a plain function pointer. It finds its
// object through instance_.
LRESULT HallChannel::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  HallChannel* channel = instance_;
  if (message == WM_COPYDATA) {
    if (channel) channel->OnCopyData(wParam, lParam);
    return 0;
  }
  if (message == WM_CHANNEL_PROCESS) {
    if (channel) channel->ProcessQueuedMessage();
    return 0;
  }
  if (message == WM_TIMER && wParam == kHallWatchTimer) {
    if (channel) channel->WatchHall();
    return 0;
  }
  // Without a channel the window is on its way out and needs no default handling.
  return channel ? channel->transport_->DefaultWindowProc(window, message, wParam, lParam) : 0;
}

void HallChannel::OnCopyData(WPARAM sender, LPARAM copyDataParam) {
  const COPYDATASTRUCT* copyData = reinterpret_cast<const COPYDATASTRUCT*>(copyDataParam);
  // Only the hall named in the room-token block may speak on the link.
  if (!copyData || !hallWindow_ || HandleFromValue(static_cast<uint32_t>(sender)) != hallWindow_) return;
  // The tag, a length between 8 and 4104 bytes and non-null data are all required before any byte
  // is read.
  if (copyData->dwData != kIpcCopyDataTag || copyData->cbData < sizeof(IpcHeader) ||
      copyData->cbData > kIpcMaxMessage || !copyData->lpData) {
    return;
  }
  IpcHeader header;
  std::memcpy(&header, copyData->lpData, sizeof header);
  // The header's own Size must equal the bytes delivered, so a payload length taken from it never
  // runs past the copy.
  if (header.Version != kIpcVersion || header.Size != copyData->cbData) return;
  // When 1024 messages are already waiting, the new one is logged and dropped.
  if (queue_.size() >= kMaxQueuedMessages) {
    LogDropped(header, std::to_string(queue_.size()) + " messages wait");
    return;
  }

  // The data is copied out because a WM_COPYDATA buffer is only valid while that message is being
  // handled. Handling is deferred to WM_CHANNEL_PROCESS.
  std::unique_ptr<MessageBuffer> buffer(new MessageBuffer(kIpcMaxMessage, 0));
  std::memcpy(buffer->data(), copyData->lpData, copyData->cbData);
  // The stored header's Size is rewritten to the payload length alone, so ProcessQueuedMessage can
  // pass it on directly. For example, 18 bytes delivered become Size 10.
  header.Size = static_cast<uint16_t>(header.Size - sizeof header);
  std::memcpy(buffer->data(), &header, sizeof header);
  // Each queued copy has its own post: a copy that cannot be posted is not queued, so that no later post
  // handles an older message than its own.
  queue_.push_back(std::move(buffer));
  // The payload size also rides in wParam and lParam of the post, but the handler takes the size
  // from the stored header instead.
  if (!transport_->PostToWindow(channelWindow_, WM_CHANNEL_PROCESS, header.Size, header.Size)) {
    queue_.pop_back();
    LogDropped(header, "the thread's message queue is full");
  }
}

void HallChannel::LogDropped(const IpcHeader& header, const std::string& why) {
  transport_->Log("HallChannel: hall message " + std::to_string(header.Main) + "/" + std::to_string(header.Sub) +
                  " dropped: " + why);
}

void HallChannel::ProcessQueuedMessage() {
  // A post whose message is gone, for example because Shutdown cleared the queue, finds the queue
  // empty and does nothing.
  if (queue_.empty()) return;
  // Taken out of the queue first: a sink call may shut the channel down, which empties the queue.
  std::unique_ptr<MessageBuffer> buffer = std::move(queue_.front());
  queue_.pop_front();
  IpcHeader header;
  std::memcpy(&header, buffer->data(), sizeof header);
  const uint8_t* payload = buffer->data() + sizeof header;

  // Every main other than the channel's own goes to the dispatcher, with the rewritten header.Size
  // as the payload size.
  if (header.Main != IpcMainChannel) {
    OnIpcMessage(&header, payload, header.Size, 0);
    return;
  }
  if (header.Sub == IpcConnect) {
    // The hall's connect is answered with a reply. Other channel subs are ignored.
    SendIpcCommand(IpcMainChannel, IpcConnectReply);
  } else if (header.Sub == IpcClose) {
    OnHallClose();
  }
}

// The hall closed the link: answered, and from then on nothing more goes to the hall or comes from it.
void HallChannel::OnHallClose() {
  // The close is answered before the hall window is forgotten, because SendIpc needs hallWindow_.
  SendIpcCommand(IpcMainChannel, IpcClose);
  if (channelWindow_) {
    transport_->StopTimer(channelWindow_, kHallWatchTimer);
    transport_->DestroyChannelWindow(channelWindow_);
    channelWindow_ = nullptr;
  }
  // With no hall window every later send fails, and OnCopyData rejects every sender.
  hallWindow_ = nullptr;
}

// A hall that has gone without its close message (killed) leaves the game as its close request would.
void HallChannel::WatchHall() {
  // Without a hall there is nothing to watch, and while the hall is alive the timer keeps running.
  if (!hallWindow_ || transport_->IsLiveWindow(hallWindow_)) return;
  // The timer is stopped first so that the close request is made only once.
  transport_->StopTimer(channelWindow_, kHallWatchTimer);
  transport_->Log("HallChannel: the hall window is gone; the game closes");
  if (sink_) sink_->CloseGame();
}

bool HallChannel::OnIpcMessage(const IpcHeader* header, const void* payload, uint16_t payloadSize, uint32_t) {
  // Messages that arrive after Shutdown has cleared the sink are consumed and ignored.
  if (!sink_) return true;
  const uint8_t* bytes = static_cast<const uint8_t*>(payload);
  switch (header->Main) {
    case IpcMainSocket:
      // A false result asks the game to close: a record too short, a frame record of the wrong
      // size, or OnScene refusing. sink_ is checked again because the handling may have shut the
      // channel down.
      if (!OnSocketMessage(header, bytes, payloadSize) && sink_) sink_->CloseGame();
      break;
    case IpcMainConfig: OnConfigMessage(header, bytes, payloadSize); break;
    case IpcMainUser: OnUserMessage(header, bytes, payloadSize); break;
    case IpcMainControl: OnControlMessage(header); break;
    default: break;
  }
  return true;
}

bool HallChannel::OnSocketMessage(const IpcHeader* header, const uint8_t* payload, uint16_t size) {
  // Only received game commands are handled. Other socket subs are accepted and ignored.
  if (header->Sub != IpcSocketRecv) return true;
  // Fewer than 4 bytes cannot hold the command head, so the message counts as malformed.
  if (size < sizeof(GameCommand)) return false;
  GameCommand head;
  std::memcpy(&head, payload, sizeof head);
  const uint16_t cmd[2] = {head.CmdMain, head.CmdSub};
  const uint16_t recordSize = static_cast<uint16_t>(size - sizeof head);
  // An empty record is passed as null, as the sink expects.
  const uint8_t* record = recordSize ? payload + sizeof head : nullptr;
  // The game sees every command first. Only the commands it declines reach the frame handling
  // below.
  if (sink_->OnGameMessage(cmd, record, recordSize)) return true;
  return OnFrameCommand(cmd[0], cmd[1], record, recordSize);
}

bool HallChannel::OnFrameCommand(uint16_t cmdMain, uint16_t cmdSub, const uint8_t* record, uint16_t size) {
  if (!sink_) return true;   // the game shut the channel down while it looked at the command
  if (cmdMain == kCmdMainFrame) {
    switch (cmdSub) {
      case kFrameOption: {
        // The option record must be exactly its own size. Any other length is malformed.
        if (size != sizeof(GameOption)) return false;
        GameOption option;
        std::memcpy(&option, record, sizeof option);
        gameStatus_ = option.GameStatus;
        lookonAllowed_ = option.LookonAllowed != 0;
        return true;
      }
      case kFrameScene: return sink_->OnScene(gameStatus_, IsLookon(), record, size);
      case kFrameSystemMessage: {
        // A system message too short for its head is skipped without closing the game.
        if (size < sizeof(SystemMessageHead)) return true;
        SystemMessageHead head;
        std::memcpy(&head, record, sizeof head);
        const std::string text = SystemMessageText(record, size);
        // The close is requested before the text is shown. CloseGame may shut the channel down,
        // hence the sink_ check on the next line.
        if (head.Type & kSystemMessageCloseGame) sink_->CloseGame();
        if (!text.empty() && sink_) sink_->ShowMessage(text.c_str(), 1);
        return true;
      }
      case kFrameSystemText: {
        const std::string text = size ? SystemTextText(record, size) : std::string();
        if (!text.empty()) sink_->ShowMessage(text.c_str(), 1);
        return true;
      }
      default: return true;
    }
  }
  if (cmdMain == kCmdMainHall && cmdSub == kHallNotice) {
    // A hall notice must also be exactly its record size.
    if (size != sizeof(HallNotice)) return false;
    HallNotice notice;
    std::memcpy(&notice, record, sizeof notice);
    const std::string line = FormatHallNotice(notice);
    if (!line.empty()) sink_->ShowMessage(line.c_str(), 0);
    return true;
  }
  return true;
}

void HallChannel::OnControlMessage(const IpcHeader* header) {
  // Only this sub asks the game to close. The no-op sub and every other sub do nothing.
  if (header->Sub == IpcCloseGame) sink_->CloseGame();
}
