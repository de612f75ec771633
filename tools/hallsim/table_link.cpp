#include "tools/hallsim/table_link.h"

#include <fstream>

TableLink::TableLink(HallLink* link, MessageLog* log, const TableSpec& spec, const Markers& markers)
    : link_(link), log_(log), server_(spec, this), markers_(markers) {
  link_->AddObserver(this);
}

void TableLink::OnReceived(const LinkMessage& message) {
  server_.OnGameMessage(message.Header.Main, message.Header.Sub, message.Payload, NowMs());
  Mark();
}

void TableLink::OnIdle() {
  server_.Tick(NowMs());
  Mark();
}

void TableLink::Mark() {
  if (!markers_.ready.empty() && server_.Playing()) {
    std::ofstream(markers_.ready) << "playing\n";
    markers_.ready.clear();
  }
  if (!markers_.settled.empty() && server_.Settled()) {
    std::ofstream(markers_.settled) << "settled\n";
    markers_.settled.clear();
  }
}

bool TableLink::Send(uint16_t main, uint16_t sub, const Bytes& payload) { return link_->Send(main, sub, payload); }

void TableLink::Note(const std::string& text) { log_->Note(text); }

int64_t TableLink::NowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
}
