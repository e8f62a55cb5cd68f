// The fixed positions that a failure report names for each place of the screens that writes a
// number in free format (the console's own places are numbered below 100).
#pragma once

namespace tavo {

inline constexpr int position_entry_lower_frequency = 101;
inline constexpr int position_entry_upper_frequency = 102;
inline constexpr int position_entry_shortening_factor = 103;
inline constexpr int position_entry_spacing_factor = 104;
inline constexpr int position_results_lower_frequency = 111;
inline constexpr int position_results_upper_frequency = 112;
inline constexpr int position_results_gain = 113;
inline constexpr int position_results_shortening_factor = 114;
inline constexpr int position_results_spacing_factor = 115;

}  // namespace tavo
