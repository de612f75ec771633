#include "tools/hallsim/table_link.h"

TableLink::TableLink(HallLink* link, MessageLog* log, const TableSpec& spec)
    : link_(link), log_(log), server_(spec, this) {
  link_->AddObserver(this);
}

void TableLink::OnReceived(const LinkMessage& message) {
  server_.OnGameMessage(message.Header.Main, message.Header.Sub, message.Payload, NowMs());
}

void TableLink::OnIdle() { server_.Tick(NowMs()); }

bool TableLink::Send(uint16_t main, uint16_t sub, const Bytes& payload) { return link_->Send(main, sub, payload); }

void TableLink::Note(const std::string& text) { log_->Note(text); }

int64_t TableLink::NowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
}
