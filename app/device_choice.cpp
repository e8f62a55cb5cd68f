#include "app/device_choice.hpp"

namespace tavo {

std::unique_ptr<Device> open_best_device() { return nullptr; }

}  // namespace tavo
