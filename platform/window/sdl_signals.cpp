#include "platform/window/sdl_signals.hpp"

#include <SDL.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace tavo {

namespace {

// From the first signal to the end of the process: closing the window takes a few milliseconds
// when the display answers.
constexpr std::chrono::milliseconds grace{1000};

// The exit code of a run ended by SIGINT, SIGTERM or SIGHUP, as after a break.
constexpr int signal_exit_code = 0;

timespec as_timespec(std::chrono::steady_clock::duration left) {
  const auto seconds = std::chrono::floor<std::chrono::seconds>(left);
  return timespec{static_cast<time_t>(seconds.count()),
                  static_cast<long>(std::chrono::nanoseconds(left - seconds).count())};
}

// The window did not close in time, or is not there yet. Nothing of the window's is left to give
// back that does not need the display, so the process ends here.
[[noreturn]] void end_now() {
  _exit(signal_exit_code);
}

}  // namespace

SignalWatcher::SignalWatcher() {
  sigemptyset(&signals_);
  sigaddset(&signals_, SIGINT);
  sigaddset(&signals_, SIGTERM);
  sigaddset(&signals_, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &signals_, &previous_mask_);
}

SignalWatcher::~SignalWatcher() {
  stop();
  if (!blocked_until_exit_) pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
}

void SignalWatcher::end_of_run() {
  stop();
  blocked_until_exit_ = true;
}

void SignalWatcher::start() {
  thread_ = std::thread([this] { run(); });
}

void SignalWatcher::connect(std::uint32_t event_type) {
  event_type_ = event_type;
}

void SignalWatcher::stop() {
  if (!thread_.joinable()) return;
  stopping_ = true;
  pthread_kill(thread_.native_handle(), SIGHUP);
  thread_.join();
  const timespec no_time{};
  while (sigtimedwait(&signals_, nullptr, &no_time) > 0) {
  }
}

void SignalWatcher::run() {
  int signal_number = 0;
  while (sigwait(&signals_, &signal_number) != 0) {
  }
  if (stopping_) return;
  const std::uint32_t event_type = event_type_;
  // During the start: nothing of the window's to close yet.
  if (event_type == 0) end_now();
  const auto deadline = std::chrono::steady_clock::now() + grace;
  SDL_Event event{};
  event.type = event_type;
  SDL_PushEvent(&event);
  // Later signals change nothing: the first one ends the run.
  for (;;) {
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left.count() <= 0) end_now();
    const timespec wait_for = as_timespec(left);
    const int got = sigtimedwait(&signals_, nullptr, &wait_for);
    if (stopping_) return;
    if (got < 0 && errno == EAGAIN) end_now();
  }
}

}  // namespace tavo
