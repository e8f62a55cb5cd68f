// The browser front end: the console drawn into the page's one <canvas>, keys from the page's
// keyboard events. Built only for WebAssembly; a wait suspends the program (Asyncify) until the
// key event itself resumes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/device.hpp"
#include "platform/pixels/screen_pixels.hpp"

namespace tavo {

class WebDevice final : public Device {
 public:
  // From now on the page's keys are the program's.
  WebDevice();
  WebDevice(const WebDevice&) = delete;
  WebDevice& operator=(const WebDevice&) = delete;
  ~WebDevice() override;

  void present(const TextScreen& screen) override;
  void pump(Keyboard& keyboard) override;
  void wait(Keyboard& keyboard) override;
  void finish(const TextScreen& screen, EndReason reason) override;

  // After the end of a run: the page offers a fresh run and this returns when it is asked for.
  void wait_for_restart();

 private:
  void show(const TextScreen& screen);
  void show_text(const TextScreen& screen);

  ScreenImage frame_;       // what the canvas shows
  ScreenImage next_frame_;  // the frame being made, compared with the one shown
  std::vector<std::uint8_t> bytes_;
  const TextScreen* shown_ = nullptr;
  std::uint64_t shown_revision_ = 0;
  bool blinking_ = false;
  bool blink_on_ = true;
  // The text the page holds for its readers.
  std::vector<std::string> text_rows_;
  std::string text_sentence_;
};

}  // namespace tavo
