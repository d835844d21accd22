/*
 * Runs a loop on its own thread that polls the listening connection, hands each decodable
 * notification payload to the handler, and on any loss drops the connection, connects and LISTENs
 * again. The constructor listens before the thread starts, so only the thread touches connection_
 * afterwards.
 */
#include "service/store/postgresql/PgChangeListener.h"

#include <libpq-fe.h>
#include <poll.h>

#include <chrono>

namespace vantorel::service {
namespace {

// How long the thread waits at most before it looks whether it is to stop.
constexpr int kWakeMilliseconds = 100;
constexpr auto kRetryPause = std::chrono::milliseconds(200);

}  // namespace

PgChangeListener::PgChangeListener(std::string uri, const char* channel, ChangeHandler changed)
    : uri_(std::move(uri)), channel_(channel), changed_(std::move(changed)) {
  // A first failure is left to the loop, which retries every kRetryPause.
  Listen();
  thread_ = std::thread([this] { Run(); });
}

PgChangeListener::~PgChangeListener() {
  // The loop sees the flag within one poll wait or retry pause, plus any connection attempt in
  // progress.
  stopping_ = true;
  thread_.join();
}

bool PgChangeListener::Listen() {
  std::string error;
  connection_ = PgConnection::Connect(uri_, error);
  if (!connection_) return false;
  // The channel is ours, not a request's; quoted as an identifier all the same.
  char* quoted = PQescapeIdentifier(connection_->raw(), channel_.c_str(), channel_.size());
  const bool listening = quoted && connection_->RunScript(("LISTEN " + std::string(quoted)).c_str());
  PQfreemem(quoted);
  if (!listening) connection_.reset();
  return listening;
}

bool PgChangeListener::TakeNotifications() {
  pollfd watched{PQsocket(connection_->raw()), POLLIN, 0};
  // A poll error counts as no news: the connection is kept and polled again.
  if (poll(&watched, 1, kWakeMilliseconds) < 0) return true;
  if (watched.revents && !PQconsumeInput(connection_->raw())) return false;
  while (PGnotify* note = PQnotifies(connection_->raw())) {
    if (const auto change = DecodeChange(note->extra)) changed_(*change);
    PQfreemem(note);
  }
  return PQstatus(connection_->raw()) == CONNECTION_OK;
}

void PgChangeListener::Run() {
  while (!stopping_) {
    if (connection_ && TakeNotifications()) continue;
    connection_.reset();
    if (Listen()) {
      changed_(LibraryChange{});
    } else {
      std::this_thread::sleep_for(kRetryPause);
    }
  }
}

}  // namespace vantorel::service
