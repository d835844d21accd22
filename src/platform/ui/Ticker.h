#pragma once
// A task the message loop runs again and again at a fixed pace while the
// ticker lives: how a page follows work done on other threads without
// those threads touching any control.
#include <functional>

namespace vantorel::ui {

class Ticker {
 public:
  Ticker(double intervalSeconds, std::function<void()> task);
  ~Ticker();
  Ticker(const Ticker&) = delete;
  Ticker& operator=(const Ticker&) = delete;

 private:
  static void Tick(void* self);

  double interval_;
  std::function<void()> task_;
};

}  // namespace vantorel::ui
