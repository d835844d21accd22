#pragma once
// Hears the library changes every service on a PostgreSQL store announces,
// on a connection of its own watched by a thread. When that connection is
// lost it connects again and reports Everything: what changed meanwhile is
// unknown, so the whole library is to be read again.
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "service/store/LibraryChange.h"
#include "service/store/postgresql/PgConnection.h"

namespace vantorel::service {

class PgChangeListener final : public ChangeWatch {
 public:
  // Starts listening at once; `changed` runs on the listener's thread.
  PgChangeListener(std::string uri, const char* channel, ChangeHandler changed);
  ~PgChangeListener() override;

 private:
  // True when connected and listening.
  bool Listen();
  void Run();
  // Reports the notifications that came; false when the connection is lost.
  bool TakeNotifications();

  const std::string uri_;
  const std::string channel_;
  const ChangeHandler changed_;
  std::unique_ptr<PgConnection> connection_;
  std::atomic<bool> stopping_ = false;
  std::thread thread_;
};

}  // namespace vantorel::service
