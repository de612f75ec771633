#include "tools/hallsim/table_link.h"

#include <sys/stat.h>

#include <fstream>

TableLink::TableLink(HallLink* link, MessageLog* log, const TableSpec& spec, const Options& options,
                     const volatile sig_atomic_t* stop)
    : link_(link), log_(log), server_(spec, this), stop_(stop), options_(options) {
  link_->AddObserver(this);
}

// Only a playing table hears the game once hallsim is stopped: a game that connects or ends its loading
// after the stop is asked to close, and a table begun then would only talk over the close.
void TableLink::OnReceived(const LinkMessage& message) {
  if (*stop_ && !server_.Playing()) return;
  server_.OnGameMessage(message.Header.Main, message.Header.Sub, message.Payload, NowMs());
  Mark();
}

void TableLink::OnIdle() {
  struct stat info;
  if (!options_.quietOn.empty() && stat(options_.quietOn.c_str(), &info) == 0) {
    server_.SettleNow(NowMs());
    options_.quietOn.clear();
  }
  server_.Tick(NowMs());
  Mark();
}

void TableLink::Mark() {
  if (!options_.ready.empty() && server_.Playing()) {
    std::ofstream(options_.ready) << "playing\n";
    options_.ready.clear();
  }
  if (!options_.settled.empty() && server_.Settled()) {
    std::ofstream(options_.settled) << "settled\n";
    options_.settled.clear();
  }
}

bool TableLink::Send(uint16_t main, uint16_t sub, const Bytes& payload) { return link_->Send(main, sub, payload); }

void TableLink::Note(const std::string& text) { log_->Note(text); }

int64_t TableLink::NowMs() const {
  return options_.speed *
         std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
}
