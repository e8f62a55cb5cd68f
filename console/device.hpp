// The boundary to the front ends that stand in for the PC display and keyboard. No SDL or
// terminal types cross it: a front end only shows the TextScreen model and fills the Keyboard.
#pragma once

#include "console/end_reason.hpp"
#include "console/keyboard.hpp"

namespace tavo {

class TextScreen;

class Device {
 public:
  virtual ~Device() = default;
  // Shows the model as it stands now.
  virtual void present(const TextScreen& screen) = 0;
  // Takes in pending events without blocking: keys into type-ahead, the break request.
  virtual void pump(Keyboard& keyboard) = 0;
  // Blocks, without using the CPU, until a key or a break request has reached the keyboard.
  virtual void wait(Keyboard& keyboard) = 0;
  // The run is over and the model is in its final state: give back the display found at start.
  virtual void finish(const TextScreen& screen, EndReason reason) = 0;
};

}  // namespace tavo
