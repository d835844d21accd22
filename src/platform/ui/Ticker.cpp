#include "platform/ui/Ticker.h"

#include <FL/Fl.H>

namespace vantorel::ui {

Ticker::Ticker(double intervalSeconds, std::function<void()> task)
    : interval_(intervalSeconds), task_(std::move(task)) {
  Fl::add_timeout(interval_, &Ticker::Tick, this);
}

Ticker::~Ticker() { Fl::remove_timeout(&Ticker::Tick, this); }

// Rescheduled from the due time, not from now: the pace holds however long
// the task takes.
void Ticker::Tick(void* self) {
  auto& ticker = *static_cast<Ticker*>(self);
  Fl::repeat_timeout(ticker.interval_, &Ticker::Tick, self);
  ticker.task_();
}

}  // namespace vantorel::ui
