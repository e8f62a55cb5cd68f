#include "design/optimum_table.hpp"

#include <array>

namespace tavo {

namespace {

constexpr ThresholdCondition at_most = ThresholdCondition::at_most;
constexpr ThresholdCondition at_least = ThresholdCondition::at_least;

// Shortening factor threshold, condition, optimum spacing factor, gain in dBd. Every value is a
// float literal, so each is the single-precision number nearest to the decimal written.
constexpr std::array<OptimumRow, 86> table{{
    {0.775f, at_most, 0.136f, 5.2f},
    {0.775f, at_least, 0.137f, 5.4f},
    {0.78f, at_least, 0.138f, 6.0f},
    {0.785f, at_least, 0.139f, 6.05f},
    {0.79f, at_least, 0.14f, 6.15f},
    {0.795f, at_least, 0.141f, 6.22f},
    {0.8f, at_least, 0.142f, 6.26f},
    {0.805f, at_least, 0.143f, 6.29f},
    {0.81f, at_least, 0.145f, 6.32f},
    {0.815f, at_least, 0.146f, 6.35f},
    {0.82f, at_least, 0.147f, 6.41f},
    {0.825f, at_least, 0.148f, 6.55f},
    {0.83f, at_least, 0.149f, 6.61f},
    {0.835f, at_least, 0.15f, 6.65f},
    {0.84f, at_least, 0.151f, 6.69f},
    {0.845f, at_least, 0.152f, 6.71f},
    {0.85f, at_least, 0.153f, 6.76f},
    {0.855f, at_least, 0.154f, 6.81f},
    {0.86f, at_least, 0.155f, 6.92f},
    {0.865f, at_least, 0.156f, 7.02f},
    {0.867f, at_least, 0.157f, 7.07f},
    {0.87f, at_least, 0.158f, 7.13f},
    {0.873f, at_least, 0.158f, 7.19f},
    {0.875f, at_least, 0.159f, 7.24f},
    {0.88f, at_least, 0.16f, 7.27f},
    {0.882f, at_least, 0.16f, 7.29f},
    {0.885f, at_least, 0.161f, 7.32f},
    {0.888f, at_least, 0.161f, 7.36f},
    {0.89f, at_least, 0.162f, 7.45f},
    {0.893f, at_least, 0.162f, 7.5f},
    {0.895f, at_least, 0.163f, 7.55f},
    // The thresholds of the table are measured points, and the gain of this row, 7.6, lies
    // halfway between those of its neighbours at 0.895 (7.55) and 0.9 (7.65). So it takes the
    // point halfway between their thresholds, 0.8975: shortening factors from 0.895 up to just
    // below 0.8975 keep the row before.
    {0.8975f, at_least, 0.163f, 7.6f},
    {0.9f, at_least, 0.164f, 7.65f},
    {0.902f, at_least, 0.164f, 7.69f},
    {0.905f, at_least, 0.165f, 7.73f},
    {0.908f, at_least, 0.165f, 7.78f},
    {0.91f, at_least, 0.166f, 7.83f},
    {0.912f, at_least, 0.166f, 7.87f},
    {0.914f, at_least, 0.166f, 7.91f},
    {0.915f, at_least, 0.167f, 7.95f},
    {0.918f, at_least, 0.167f, 8.05f},
    {0.92f, at_least, 0.168f, 8.15f},
    {0.923f, at_least, 0.169f, 8.2f},
    {0.925f, at_least, 0.17f, 8.25f},
    {0.928f, at_least, 0.17f, 8.38f},
    {0.93f, at_least, 0.171f, 8.45f},
    {0.932f, at_least, 0.171f, 8.55f},
    {0.934f, at_least, 0.171f, 8.63f},
    {0.936f, at_least, 0.172f, 8.7f},
    {0.938f, at_least, 0.172f, 8.77f},
    {0.939f, at_least, 0.172f, 8.84f},
    {0.94f, at_least, 0.173f, 8.9f},
    {0.942f, at_least, 0.173f, 9.08f},
    {0.944f, at_least, 0.173f, 9.15f},
    {0.946f, at_least, 0.174f, 9.21f},
    {0.948f, at_least, 0.174f, 9.27f},
    {0.949f, at_least, 0.174f, 9.33f},
    {0.95f, at_least, 0.175f, 9.39f},
    {0.952f, at_least, 0.175f, 9.45f},
    {0.954f, at_least, 0.176f, 9.55f},
    {0.956f, at_least, 0.176f, 9.63f},
    {0.958f, at_least, 0.177f, 9.74f},
    {0.96f, at_least, 0.177f, 9.85f},
    {0.962f, at_least, 0.178f, 9.92f},
    {0.964f, at_least, 0.179f, 10.0f},
    {0.966f, at_least, 0.179f, 10.07f},
    {0.968f, at_least, 0.179f, 10.16f},
    {0.97f, at_least, 0.18f, 10.32f},
    {0.972f, at_least, 0.18f, 10.44f},
    {0.974f, at_least, 0.181f, 10.55f},
    {0.976f, at_least, 0.182f, 10.65f},
    {0.977f, at_least, 0.182f, 10.74f},
    {0.978f, at_least, 0.182f, 10.86f},
    {0.979f, at_least, 0.183f, 11.0f},
    {0.98f, at_least, 0.183f, 11.1f},
    {0.981f, at_least, 0.183f, 11.25f},
    {0.982f, at_least, 0.183f, 11.4f},
    {0.983f, at_least, 0.183f, 11.55f},
    {0.984f, at_least, 0.184f, 11.7f},
    {0.985f, at_least, 0.184f, 11.8f},
    {0.986f, at_least, 0.184f, 11.94f},
    {0.988f, at_least, 0.184f, 12.0f},
    {0.989f, at_least, 0.185f, 12.1f},
    {0.99f, at_least, 0.185f, 12.2f},
    {0.991f, at_least, 0.185f, 12.31f},
    {0.992f, at_least, 0.186f, 12.43f},
}};

bool condition_holds(const OptimumRow& row, float shortening_factor) {
  return row.condition == ThresholdCondition::at_most
             ? shortening_factor <= row.shortening_threshold
             : shortening_factor >= row.shortening_threshold;
}

}  // namespace

std::span<const OptimumRow> optimum_table() {
  return table;
}

// Every row is tried in order and each one that applies replaces what an earlier one gave, so the
// last applicable row decides. Row 1 or row 2 applies to every shortening factor.
void look_up_optimum(float shortening_factor, DesignResult& result) {
  for (const OptimumRow& row : table) {
    if (condition_holds(row, shortening_factor)) {
      result.optimum_spacing_factor = row.optimum_spacing_factor;
      result.gain_dbd = row.gain_dbd;
    }
  }
}

}  // namespace tavo
