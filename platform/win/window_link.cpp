/*
 * Carries window messages between processes of the same user over Unix sockets. LinkRegister gives
 * a window a listening SOCK_SEQPACKET socket in RuntimeFolder() and a registry file there holding
 * the owner's pid, class and title. LinkFindWindow and the other lookups read those files, and
 * LinkPost and LinkSendWithin connect and write one packet per message. In the receiving process
 * one thread, LinkReceiver, accepts connections, checks each packet and queues it to the thread
 * that owns the window. A sent message's answer goes back as 8 bytes on the same connection;
 * LinkUnregister or process exit removes the files.
 */
#include "platform/win/window_link.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win/runtime.h"
#include "platform/win/win_time.h"

namespace winport {
namespace {

// One packet: five little-endian u32 fields, then the WM_COPYDATA bytes.
constexpr size_t kHeaderBytes = 20;
// An answer is the 64-bit LRESULT as two u32 halves, low half first.
constexpr size_t kAnswerBytes = 8;
// Set in packets that expect an answer.
constexpr uint32_t kFlagSent = 1;

struct WireHeader {
  uint32_t message;
  uint32_t wParam;
  uint32_t lParam;
  uint32_t dwData;
  uint32_t flags;
};

// Little-endian: 0x11223344 becomes the bytes 44 33 22 11.
void PutU32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetU32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

// The header fields sit at byte offsets 0, 4, 8, 12 and 16, followed by the data. With no data
// nothing is copied, so data may then be null.
std::vector<uint8_t> BuildPacket(const WireHeader& header, const void* data, size_t bytes) {
  std::vector<uint8_t> packet(kHeaderBytes + bytes);
  PutU32(&packet[0], header.message);
  PutU32(&packet[4], header.wParam);
  PutU32(&packet[8], header.lParam);
  PutU32(&packet[12], header.dwData);
  PutU32(&packet[16], header.flags);
  if (bytes > 0) std::memcpy(&packet[kHeaderBytes], data, bytes);
  return packet;
}

WireHeader ParseHeader(const uint8_t* packet) {
  return WireHeader{GetU32(packet), GetU32(packet + 4), GetU32(packet + 8), GetU32(packet + 12), GetU32(packet + 16)};
}

// Eight lowercase hex digits: handle 0x4D201 gives "0004d201", the form LinkFindWindow parses
// back.
std::string HexName(uint32_t handle) {
  char name[9];
  std::snprintf(name, sizeof name, "%08x", handle);
  return name;
}

// A window's two files share its hex name, as in 0004d201.win and 0004d201.sock.
std::string RegistryPath(uint32_t handle) { return RuntimeFolder() + "/" + HexName(handle) + ".win"; }
std::string SocketPath(uint32_t handle) { return RuntimeFolder() + "/" + HexName(handle) + ".sock"; }

bool FillAddress(const std::string& path, sockaddr_un* address) {
  // The path and its terminating zero must fit in sun_path; a longer path is refused, not cut.
  if (path.size() >= sizeof address->sun_path) return false;
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
  return true;
}

// The process at the other end of a connection when it runs as our user, else 0.
pid_t PeerProcess(int fd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  // SO_PEERCRED gives the credentials of the other end as they were at connect. Any failure gives
  // 0.
  const bool us = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && credentials.uid == ::geteuid();
  return us ? credentials.pid : 0;
}

bool PeerIsUs(int fd) { return PeerProcess(fd) != 0; }

// A process that runs (a zombie has ended).
bool ProcessAlive(pid_t pid) {
  if (pid <= 0) return false;
  // EPERM means the process exists but belongs to another user.
  if (::kill(pid, 0) != 0 && errno != EPERM) return false;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string content;
  std::getline(stat, content);
  // The state follows the last ')', because the command name in parentheses may itself contain
  // one: "42 (a)b) S" gives 'S'. A line too short to hold a state counts as running.
  const size_t close = content.rfind(')');
  if (close == std::string::npos || close + 2 >= content.size()) return true;
  const char state = content[close + 2];
  return state != 'Z' && state != 'X';
}

struct RegistryEntry {
  pid_t pid = 0;
  std::string className;
  std::string windowName;
};

// A registry file is three lines: pid, class name, window name. The window name line may be
// missing; a pid that is not a positive number fails the read.
bool ReadRegistry(const std::string& path, RegistryEntry* entry) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string pid;
  if (!std::getline(in, pid) || !std::getline(in, entry->className)) return false;
  std::getline(in, entry->windowName);
  char* end = nullptr;
  const long value = std::strtol(pid.c_str(), &end, 10);
  if (end == pid.c_str() || value <= 0) return false;
  entry->pid = static_cast<pid_t>(value);
  return true;
}

// Cuts at the first CR or LF so a name cannot add lines to a registry file: "a\nb" gives "a".
std::string OneLine(const std::string& text) {
  const size_t cut = text.find_first_of("\r\n");
  return cut == std::string::npos ? text : text.substr(0, cut);
}

// The receiving side: one thread that accepts connections to this process's windows, reads their
// packets and queues each message to the thread that owns the window.
class LinkReceiver {
 public:
  static LinkReceiver& Get() {
    static LinkReceiver* receiver = new LinkReceiver;  // runs until the process ends
    return *receiver;
  }

  void AddListener(uint32_t window, int fd) { Command(window, fd); }
  void RemoveWindow(uint32_t window) { Command(window, -1); }

 private:
  // Either a listener (one per linked window) or a connection accepted through it. A connection is
  // shared with sent messages that wait for their answer, so its socket stays open until the last
  // of them has answered.
  struct Endpoint {
    bool listener;
    int fd;
    uint32_t window;
    std::shared_ptr<LinkConnection> connection;
    pid_t peer = 0;                  // the sending process of a connection
    uint32_t peerWindow = 0;         // a window found to belong to it
    bool refusalLogged = false;
  };

  // The command eventfd is registered with a null pointer, which Run takes as the sign to apply
  // commands. The buffer holds the largest packet: 20 header bytes plus 65536 data bytes.
  LinkReceiver()
      : epoll_(::epoll_create1(EPOLL_CLOEXEC)),
        commandFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
        buffer_(kHeaderBytes + WIN_MAX_COPYDATA_BYTES) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.ptr = nullptr;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, commandFd_, &event);
    StartWithoutStopSignals();
  }

  // The thread is the window layer's own: the program's stop signals (the terminal's Ctrl-C, SIGTERM) go
  // to the program's threads, whose handlers then see a stop before what follows from it, such as a
  // child's death by the same Ctrl-C. The thread starts with them blocked, as it inherits the mask.
  void StartWithoutStopSignals() {
    sigset_t stops, before;
    ::sigemptyset(&stops);
    ::sigaddset(&stops, SIGINT);
    ::sigaddset(&stops, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &stops, &before);
    std::thread receiver([this] { Run(); });
    ::pthread_setname_np(receiver.native_handle(), kLinkReceiverThreadName);
    // Detached, so the thread is never joined.
    receiver.detach();
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }

  // Adds a listener (fd >= 0) or removes a window's endpoints (fd -1), in the order asked.
  void Command(uint32_t window, int fd) {
    {
      // The receiver thread alone touches endpoints_ and the epoll set, so commands are queued
      // here under the lock. The eventfd write that follows wakes it to carry them out.
      std::lock_guard<std::mutex> lock(mutex_);
      commands_.push_back({window, fd});
    }
    const uint64_t one = 1;
    while (::write(commandFd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
  }

  void Run() {
    epoll_event events[64];
    for (;;) {
      // As the message pumps do: look again for a moment before sleeping.
      int count = 0;
      const auto until = std::chrono::steady_clock::now() + kSpinBeforeSleeping;
      do {
        count = ::epoll_wait(epoll_, events, 64, 0);
      } while (count == 0 && std::chrono::steady_clock::now() < until);
      // If the spin found nothing, block until an event. A failed wait, such as EINTR, starts a
      // new round.
      if (count == 0) count = ::epoll_wait(epoll_, events, 64, -1);
      if (count < 0) continue;
      for (int i = 0; i < count; ++i) {
        Endpoint* endpoint = static_cast<Endpoint*>(events[i].data.ptr);
        if (!endpoint) {
          ApplyCommands();
        } else if (endpoints_.count(endpoint) == 0) {
          continue;  // closed by an earlier event of this round
        } else if (endpoint->listener) {
          Accept(*endpoint);
        } else {
          Receive(endpoint, events[i].events);
        }
      }
    }
  }

  // Drains the eventfd before taking the list, so a command queued meanwhile is either in this
  // list or wakes the next round. Commands apply in the order queued. Removal closes the window's
  // listener and every connection accepted through it.
  void ApplyCommands() {
    uint64_t count;
    while (::read(commandFd_, &count, sizeof count) < 0 && errno == EINTR) {
    }
    std::vector<std::pair<uint32_t, int>> commands;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      commands.swap(commands_);
    }
    for (const auto& command : commands) {
      if (command.second >= 0) {
        Add(new Endpoint{true, command.second, command.first, nullptr});
      } else {
        std::vector<Endpoint*> closing;
        for (const auto& entry : endpoints_) {
          if (entry.first->window == command.first) closing.push_back(entry.first);
        }
        for (Endpoint* endpoint : closing) Close(endpoint);
      }
    }
  }

  // endpoints_ owns each endpoint, and its address is the epoll cookie. Connections also watch
  // EPOLLRDHUP so a sender that shut down is noticed. Events are level-triggered, so packets left
  // unread are reported again.
  void Add(Endpoint* endpoint) {
    endpoints_[endpoint].reset(endpoint);
    epoll_event event{};
    event.events = EPOLLIN | (endpoint->listener ? 0u : static_cast<uint32_t>(EPOLLRDHUP));
    event.data.ptr = endpoint;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, endpoint->fd, &event);
  }

  // Removing the fd from epoll before the erase, which frees the endpoint, keeps the freed pointer
  // out of later events.
  void Close(Endpoint* endpoint) {
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, endpoint->fd, nullptr);
    if (endpoint->listener) ::close(endpoint->fd);  // a connection closes with its last owner
    endpoints_.erase(endpoint);
  }

  // The listener is nonblocking, so connections are accepted until EAGAIN. A connection from
  // another user, or one whose credentials cannot be read, is closed at once.
  void Accept(const Endpoint& listener) {
    for (;;) {
      const int fd = ::accept4(listener.fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return;
      }
      const pid_t peer = PeerProcess(fd);
      if (peer == 0) {
        ::close(fd);
        continue;
      }
      auto connection = std::make_shared<LinkConnection>(fd);
      Add(new Endpoint{false, fd, listener.window, connection, peer});
    }
  }

  // SOCK_SEQPACKET keeps packet boundaries: each recvmsg gives one whole packet, with MSG_TRUNC
  // set when it was larger than the buffer. Reading continues until nothing is left. The endpoint
  // is closed when nothing is left and a hangup or error was reported, on a read of 0 (the peer
  // closed), or on a failed read. After Close the loop returns at once, since the endpoint is
  // freed.
  void Receive(Endpoint* endpoint, uint32_t events) {
    for (;;) {
      iovec part{buffer_.data(), buffer_.size()};
      msghdr header{};
      header.msg_iov = &part;
      header.msg_iovlen = 1;
      const ssize_t got = ::recvmsg(endpoint->fd, &header, MSG_DONTWAIT);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (events & (EPOLLHUP | EPOLLERR)) Close(endpoint);
        return;
      }
      if (got <= 0) {
        Close(endpoint);
        return;
      }
      Handle(*endpoint, static_cast<size_t>(got), (header.msg_flags & MSG_TRUNC) != 0);
    }
  }

  // wParam of WM_COPYDATA is the window passing the data: a value that names a window (of this process,
  // or one with a registry file, whether its owner still lives or not) must name one of the sender's.
  bool PassedBySender(Endpoint& endpoint, const WireHeader& wire) {
    // A wParam once verified is kept as peerWindow, so a sender that keeps passing the same window
    // costs one registry read per connection. A value that names no known window is let through.
    if (wire.message != WM_COPYDATA || wire.wParam == 0 || wire.wParam == endpoint.peerWindow) return true;
    RegistryEntry entry;
    const pid_t owner = FindLocalWindow(HandleFromValue(wire.wParam)) ? ::getpid()
                        : ReadRegistry(RegistryPath(wire.wParam), &entry) ? entry.pid
                                                                           : 0;
    if (owner == 0) return true;
    if (owner == endpoint.peer) {
      endpoint.peerWindow = wire.wParam;
      return true;
    }
    // Example: a sender of pid 500 passing a window whose registry pid is 700 is refused. The
    // refusal is logged once per connection.
    if (!endpoint.refusalLogged) {
      std::fprintf(stderr, "winport: WM_COPYDATA to window %08x refused: wParam %08x is no window of the sending "
                   "process %d\n", endpoint.window, wire.wParam, static_cast<int>(endpoint.peer));
      endpoint.refusalLogged = true;
    }
    return false;
  }

  void Handle(Endpoint& endpoint, size_t bytes, bool truncated) {
    // Under 20 bytes the flags cannot be read, so such a packet is dropped without an answer.
    if (bytes < kHeaderBytes) return;
    const WireHeader wire = ParseHeader(buffer_.data());
    const bool sent = (wire.flags & kFlagSent) != 0;
    const HWND hwnd = HandleFromValue(endpoint.window);
    std::shared_ptr<Window> window = FindLocalWindow(hwnd);
    // A refused packet that expects an answer gets 0, so its sender does not wait for one.
    if (truncated || !window || !AcceptedFromPeer(wire.message, sent) || !PassedBySender(endpoint, wire)) {
      if (sent) LinkAnswer(*endpoint.connection, 0);
      return;
    }
    const WPARAM wParam = wire.wParam;
    // Sign-extended: 0xFFFFFFFF arrives as -1.
    const LPARAM lParam = static_cast<int32_t>(wire.lParam);
    if (!sent) {
      // The posted message gets the receive time and no point. If the queue is full or closed, the
      // message is dropped.
      DeliverPosted(window->owner, MSG{hwnd, wire.message, wParam, lParam, GetTickCount(), {0, 0}});
      return;
    }
    SentMessage message;
    message.hwnd = hwnd;
    message.message = wire.message;
    message.wParam = wParam;
    message.lParam = lParam;
    // The bytes are copied out of buffer_, which the next packet overwrites. DispatchSentMessages
    // builds the COPYDATASTRUCT from them, so lParam stays 0 here.
    if (wire.message == WM_COPYDATA) {
      message.copyData = true;
      message.lParam = 0;
      message.dwData = wire.dwData;
      message.data.assign(buffer_.begin() + kHeaderBytes, buffer_.begin() + static_cast<long>(bytes));
    }
    // The connection travels with the message, so the owning thread's Answer writes the result
    // back on it.
    message.remote = endpoint.connection;
    DeliverSent(window->owner, std::move(message));
  }

  const int epoll_;
  const int commandFd_;
  std::mutex mutex_;
  std::vector<std::pair<uint32_t, int>> commands_;
  // The thread's own state.
  std::map<Endpoint*, std::unique_ptr<Endpoint>> endpoints_;
  std::vector<uint8_t> buffer_;
};

// Windows this process has published, removed from the folder when it exits.
struct Published {
  std::mutex mutex;
  std::set<uint32_t> handles;
  // The process that filled handles; a forked child sees a different pid.
  pid_t pid = 0;
};

Published& PublishedWindows() {
  static Published* published = new Published;
  return *published;
}

// Registered with atexit. Only the process that published the windows removes their files, so a
// forked child that exits leaves its parent's windows in place.
void RemovePublishedAtExit() {
  Published& published = PublishedWindows();
  std::lock_guard<std::mutex> lock(published.mutex);
  if (published.pid != ::getpid()) return;
  for (uint32_t handle : published.handles) {
    ::unlink(RegistryPath(handle).c_str());
    ::unlink(SocketPath(handle).c_str());
  }
  published.handles.clear();
}

// The sending side: connections of this thread to windows of other processes. Sent messages use a
// connection that has no other message in flight, so each answer belongs to the one message that
// waits on its connection; posted messages to a window share one connection and keep their order.
struct PeerSockets {
  // Per window, the connections with no message in flight, ready for the next sent message.
  std::unordered_map<uint32_t, std::vector<int>> idle;
  // Per window, the one connection that carries posted messages.
  std::unordered_map<uint32_t, int> posting;

  PeerSockets() = default;
  PeerSockets(const PeerSockets&) = delete;
  PeerSockets& operator=(const PeerSockets&) = delete;
  // Peers() holds this thread_local, so these connections close when the thread ends.
  ~PeerSockets() {
    for (auto& entry : idle) {
      for (int fd : entry.second) ::close(fd);
    }
    for (auto& entry : posting) ::close(entry.second);
  }
};

PeerSockets& Peers() {
  thread_local PeerSockets peers;
  return peers;
}

// A new connection to a registered window whose owner lives (a dying owner may still listen).
int ConnectTo(uint32_t handle) {
  RegistryEntry entry;
  // Gives -1 before any connect for this process's own windows, for windows of dead processes, and
  // when there is no runtime folder.
  if (RuntimeFolder().empty() || !ReadRegistry(RegistryPath(handle), &entry) || entry.pid == ::getpid() ||
      !ProcessAlive(entry.pid)) {
    return -1;
  }
  sockaddr_un address;
  if (!FillAddress(SocketPath(handle), &address)) return -1;
  // Blocking, unlike the receiver's sockets: a send waits for room, and reads of answers pass
  // MSG_DONTWAIT.
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int result;
  while ((result = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address)) < 0 && errno == EINTR) {
  }
  // PeerIsUs confirms that the listener itself runs as our user; the pid in the file alone does
  // not prove it.
  if (result != 0 || !PeerIsUs(fd)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// True only when the whole packet went out. MSG_NOSIGNAL turns a closed peer into a failure
// instead of SIGPIPE.
bool SendPacket(int fd, const std::vector<uint8_t>& packet) {
  for (;;) {
    const ssize_t put = ::send(fd, packet.data(), packet.size(), MSG_NOSIGNAL);
    if (put < 0 && errno == EINTR) continue;
    return put == static_cast<ssize_t>(packet.size());
  }
}

}  // namespace

LinkConnection::~LinkConnection() { ::close(fd_); }

// Messages from WM_USER to 0xFFFF pass: 0x8001 does, 0x10000 does not. WM_COPYDATA passes only as
// a sent message, since only sent packets carry its data. Of the other system messages only those
// listed pass; WM_CREATE, WM_TIMER and WM_PAINT, for instance, are refused.
bool AcceptedFromPeer(UINT message, bool sent) {
  if (message >= WM_USER) return message <= 0xFFFF;
  switch (message) {
    case WM_COPYDATA:
      return sent;
    case WM_NULL:
    case WM_MOVE:
    case WM_SIZE:
    case WM_ACTIVATE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_CLOSE:
    case WM_SHOWWINDOW:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
    case WM_COMMAND:
    case WM_SYSCOMMAND:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_IME_CHAR:
      return true;
    default:
      return false;
  }
}

// The socket is bound and listening before the registry file appears, so a process that finds the
// file can connect at once. Any failure undoes what was made and returns false.
bool LinkRegister(const Window& window) {
  if (RuntimeFolder().empty()) return false;
  sockaddr_un address;
  if (!FillAddress(SocketPath(window.handle), &address)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  ::unlink(address.sun_path);  // left by a process that had our id and died
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 128) != 0) {
    ::close(fd);
    return false;
  }

  // The registry file appears whole: written aside, then renamed into place.
  const std::string path = RegistryPath(window.handle);
  // The temporary name starts with a dot and is longer than 12 characters, so LinkFindWindow never
  // takes it for a registry file.
  const std::string temp = RuntimeFolder() + "/." + HexName(window.handle) + ".win.tmp";
  const std::string content = std::to_string(::getpid()) + "\n" + OneLine(window.className) + "\n" +
                              OneLine(window.title) + "\n";
  // Mode 0600 lets only our user read the file; O_NOFOLLOW refuses a symbolic link at the
  // temporary name.
  const int file = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  const bool written = file >= 0 && ::write(file, content.data(), content.size()) ==
                                        static_cast<ssize_t>(content.size());
  if (file >= 0) ::close(file);
  if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    ::unlink(address.sun_path);
    ::close(fd);
    return false;
  }

  Published& published = PublishedWindows();
  {
    std::lock_guard<std::mutex> lock(published.mutex);
    // On the first registration in this process, or the first after a fork, the handles inherited
    // from the parent are dropped and the exit handler is registered.
    if (published.pid != ::getpid()) {
      published.pid = ::getpid();
      published.handles.clear();
      std::atexit(RemovePublishedAtExit);
    }
    published.handles.insert(window.handle);
  }
  // The listening socket passes to the receiver thread, which closes it when the window is
  // removed.
  LinkReceiver::Get().AddListener(window.handle, fd);
  return true;
}

// Only windows this process published are touched. The files go first, so finders stop seeing the
// window; then the receiver closes its listener and connections.
void LinkUnregister(uint32_t handle) {
  Published& published = PublishedWindows();
  {
    std::lock_guard<std::mutex> lock(published.mutex);
    if (published.handles.erase(handle) == 0) return;
  }
  ::unlink(RegistryPath(handle).c_str());
  ::unlink(SocketPath(handle).c_str());
  LinkReceiver::Get().RemoveWindow(handle);
}

// wParam and lParam travel as 32 bits each. A cached connection may have died with its peer, so
// after a failed send it is closed and one new connection is tried. A successful send keeps the
// connection cached, so posts to one window keep their order.
bool LinkPost(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const uint32_t handle = HandleValue(hwnd);
  const std::vector<uint8_t> packet = BuildPacket(
      WireHeader{message, static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam), 0, 0}, nullptr, 0);
  PeerSockets& peers = Peers();
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto it = peers.posting.find(handle);
    int fd = it != peers.posting.end() ? it->second : ConnectTo(handle);
    if (fd < 0) return false;
    if (SendPacket(fd, packet)) {
      peers.posting[handle] = fd;
      return true;
    }
    ::close(fd);
    peers.posting.erase(handle);
  }
  return false;
}

bool LinkSendWithin(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int timeoutMs, LRESULT* result) {
  *result = 0;
  const uint32_t handle = HandleValue(hwnd);
  std::vector<uint8_t> packet;
  if (message == WM_COPYDATA) {
    const COPYDATASTRUCT* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // A null structure, more than 65536 bytes, or a count with no data pointer is refused with
    // ERROR_INVALID_PARAMETER before anything is sent.
    if (!copy || copy->cbData > WIN_MAX_COPYDATA_BYTES || (copy->cbData > 0 && !copy->lpData)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    // lParam goes as 0 because the pointer means nothing in the other process; dwData and the
    // bytes travel instead.
    packet = BuildPacket(
        WireHeader{message, static_cast<uint32_t>(wParam), 0, static_cast<uint32_t>(copy->dwData), kFlagSent},
        copy->lpData, copy->cbData);
  } else {
    packet = BuildPacket(
        WireHeader{message, static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam), 0, kFlagSent}, nullptr, 0);
  }

  PeerSockets& peers = Peers();
  std::vector<int>& idle = peers.idle[handle];
  int fd = -1;
  // An idle connection is tried first. If its send fails, it is closed and a new connection is
  // made.
  if (!idle.empty()) {
    fd = idle.back();
    idle.pop_back();
    if (!SendPacket(fd, packet)) {
      ::close(fd);
      fd = -1;
    }
  }
  if (fd < 0) {
    fd = ConnectTo(handle);
    if (fd < 0) return false;
    if (!SendPacket(fd, packet)) {
      ::close(fd);
      return false;
    }
  }

  // A connection given up before its answer came is closed: the answer then goes nowhere.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int waitMs = -1;
    // With timeoutMs -1, WaitLeft always allows another round, so the wait has no limit.
    if (!WaitLeft(timeoutMs, deadline, &waitMs)) {
      ::close(fd);
      SetLastError(ERROR_TIMEOUT);
      return false;
    }
    // Messages sent to this thread's windows are dispatched while it waits, so a peer that sends
    // back to us before it answers does not hang both threads.
    const bool answered = WaitForQueue(waitMs, fd);
    DispatchSentMessages();
    if (!answered) continue;
    uint8_t answer[kAnswerBytes];
    const ssize_t got = ::recv(fd, answer, sizeof answer, MSG_DONTWAIT);
    // A wake with no answer ready yet goes round again.
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    // Any read other than 8 bytes ends the connection and the call; this includes 0, which means
    // the peer closed.
    if (got != static_cast<ssize_t>(kAnswerBytes)) {
      ::close(fd);
      return false;
    }
    // The connection is free again for the next sent message to this window.
    peers.idle[handle].push_back(fd);
    // Example: the halves 0xFFFFFFFF and 0xFFFFFFFF give -1.
    const uint64_t value = static_cast<uint64_t>(GetU32(answer)) | static_cast<uint64_t>(GetU32(answer + 4)) << 32;
    *result = static_cast<LRESULT>(value);
    return true;
  }
}

// MSG_DONTWAIT keeps the answering thread from blocking on the socket. An answer that cannot be
// written is dropped.
void LinkAnswer(LinkConnection& connection, LRESULT result) {
  uint8_t answer[kAnswerBytes];
  const uint64_t value = static_cast<uint64_t>(result);
  PutU32(answer, static_cast<uint32_t>(value));
  PutU32(answer + 4, static_cast<uint32_t>(value >> 32));
  while (::send(connection.fd(), answer, sizeof answer, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno == EINTR) {
  }
}

bool LinkIsWindow(HWND hwnd) { return LinkWindowProcess(hwnd) != 0; }

// Nonzero only for a window registered by another process that still runs; this process's own
// windows give 0 here.
pid_t LinkWindowProcess(HWND hwnd) {
  if (RuntimeFolder().empty() || !hwnd) return 0;
  RegistryEntry entry;
  const bool live = ReadRegistry(RegistryPath(HandleValue(hwnd)), &entry) && entry.pid != ::getpid() &&
                    ProcessAlive(entry.pid);
  return live ? entry.pid : 0;
}

HWND LinkFindWindow(const char* className, const char* windowName) {
  const std::string& folder = RuntimeFolder();
  if (folder.empty()) return nullptr;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return nullptr;
  // Of several matches, the newest window, as the top of the order of windows.
  uint32_t best = 0;
  timespec bestTime{0, 0};
  while (const dirent* item = ::readdir(dir)) {
    const std::string name = item->d_name;
    // Registry files are named by exactly eight hex digits and ".win": "0004d201.win" passes,
    // while ".0004d201.win.tmp" and "0004d201.sock" do not. The first non-hex character must be
    // the dot at offset 8.
    if (name.size() != 12 || name.compare(8, 4, ".win") != 0) continue;
    if (name.find_first_not_of("0123456789abcdef") != 8) continue;
    const uint32_t handle = static_cast<uint32_t>(std::strtoul(name.substr(0, 8).c_str(), nullptr, 16));
    const std::string path = folder + "/" + name;
    RegistryEntry entry;
    // This process's own windows are skipped.
    if (!ReadRegistry(path, &entry) || entry.pid == ::getpid()) continue;
    // Class names compare without regard to case and window names as exact bytes; a null argument
    // matches any.
    if (className && ::strcasecmp(entry.className.c_str(), className) != 0) continue;
    if (windowName && entry.windowName != windowName) continue;
    if (!ProcessAlive(entry.pid)) continue;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) continue;
    // The newest modification time wins, compared to the nanosecond; on a tie the window found
    // first stays.
    if (best == 0 || st.st_mtim.tv_sec > bestTime.tv_sec ||
        (st.st_mtim.tv_sec == bestTime.tv_sec && st.st_mtim.tv_nsec > bestTime.tv_nsec)) {
      best = handle;
      bestTime = st.st_mtim;
    }
  }
  ::closedir(dir);
  return best ? HandleFromValue(best) : nullptr;
}

}  // namespace winport
