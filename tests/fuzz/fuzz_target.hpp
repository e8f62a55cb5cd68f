// The entry point of a fuzz target, as libFuzzer calls it: one input, 0 when it was taken.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
