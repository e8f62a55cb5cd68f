// Which rows of a picture or a grid of cells changed from one version to the next: what a front
// end must show again.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>

namespace tavo {

// Rows from `first` up to (not including) `end`.
struct RowRange {
  int first;
  int end;
  bool empty() const { return first >= end; }
  bool operator==(const RowRange&) const = default;
};

// The rows in which `before` and `after`, both of rows of `row_length` elements, differ: from the
// first to the last row that differs, empty when none does. All rows of `after` when the two are
// not of the same size.
template <typename Element>
RowRange changed_rows(std::span<const Element> before, std::span<const Element> after,
                      std::size_t row_length) {
  const int rows = row_length == 0 ? 0 : static_cast<int>(after.size() / row_length);
  if (before.size() != after.size()) return {0, rows};
  const auto row_equal = [&](int row) {
    const std::size_t start = static_cast<std::size_t>(row) * row_length;
    return std::equal(before.begin() + static_cast<std::ptrdiff_t>(start),
                      before.begin() + static_cast<std::ptrdiff_t>(start + row_length),
                      after.begin() + static_cast<std::ptrdiff_t>(start));
  };
  int first = 0;
  while (first < rows && row_equal(first)) ++first;
  int end = rows;
  while (end > first && row_equal(end - 1)) --end;
  return {first, end};
}

}  // namespace tavo
