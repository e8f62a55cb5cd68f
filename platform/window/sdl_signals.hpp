// The signals that end a run in the window: SIGINT, SIGTERM and SIGHUP end the program as a
// break does, and end it even when the display no longer answers.
#pragma once

#include <signal.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace tavo {

// A signal handler cannot wake SDL_WaitEvent (SDL resumes its poll after the interruption), so
// the three signals are blocked in every thread and taken by one thread that waits for nothing
// else and posts an SDL event for the first of them. Made and started once the window shows its
// first frame, not before SDL starts: a second thread makes the C library take its locks in
// every stdio call and allocation from then on, and SDL's start (the X connection, the input
// method with its compose tables) took about 5 ms longer with it, a sixth of the time to the
// first frame. SDL makes no threads of its own for the window. Until the first frame a signal (SDL
// waiting for an X server that is stopped, or reading an endless authority file) ends the
// process at once through the program's own handlers: nothing is shown yet that would need
// closing.
//
// The event reaches the main thread only through the X server (SDL's wake-up is a message sent
// to the server and back), and closing the window talks to the server too. When the server is
// stopped or hangs, the run would never end: so from the first signal on the main thread has
// `grace` to close the window and call stop(), else this thread ends the process itself, with
// the exit code of a run ended by a signal (0).
class SignalWatcher {
 public:
  SignalWatcher();
  SignalWatcher(const SignalWatcher&) = delete;
  SignalWatcher& operator=(const SignalWatcher&) = delete;
  ~SignalWatcher();

  // Starts the waiting thread: from now on a signal ends the process, until connect().
  void start();
  // The window is there: a signal from now on posts `event_type` and ends the run through it.
  void connect(std::uint32_t event_type);
  // The window is closed: ends the waiting thread. A signal from now on comes too late to matter.
  void stop();
  // The run has ended: as stop(), and the signals stay blocked until the process ends, so that
  // one sent now neither ends it with another exit code than the run's nor cuts its end short.
  void end_of_run();

 private:
  void run();

  sigset_t signals_{};
  sigset_t previous_mask_{};
  std::atomic<std::uint32_t> event_type_ = 0;  // 0: not connected yet
  std::atomic<bool> stopping_ = false;
  bool blocked_until_exit_ = false;
  std::thread thread_;
};

}  // namespace tavo
