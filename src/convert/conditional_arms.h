#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

// The arms of conditionals that a place of an input stands in, as the walk numbers them
// (source_walker.h): outermost first, each arm by a number of its own.

// Whether what stands in `inner` lies in the arms of `outer`: it is compiled only where that is.
inline bool arms_within(std::span<const uint32_t> inner, std::span<const uint32_t> outer) {
  return outer.size() <= inner.size() && std::equal(outer.begin(), outer.end(), inner.begin());
}

// How many arms, outermost first, two places stand in alike.
inline size_t shared_arms(std::span<const uint32_t> a, std::span<const uint32_t> b) {
  return static_cast<size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
}

// Whether what stands in `arms` is compiled wherever its input is: in no arm, or in the input's
// guard alone (`guard_arm` its arm, 0 for none).
inline bool unconditional_arms(std::span<const uint32_t> arms, uint32_t guard_arm) {
  return arms.empty() || (arms.size() == 1 && arms[0] == guard_arm && guard_arm != 0);
}
