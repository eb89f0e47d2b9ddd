// The rounding step shared by the exact integer paths and the software
// arithmetic: to nearest, ties to even.
#pragma once

#include <cstdint>

namespace quorvane {

// Whether a kept integer part with a dropped rest rounds up to kept + 1,
// where half is one half of the kept part's last place: a rest above half
// rounds up, one below it down, and exactly half to the even neighbour.
// Any pair that compares as the rest and that half do will serve, e.g. a
// remainder and the divisor less the remainder.
constexpr bool RoundsUp(std::uint64_t kept, std::uint64_t rest, std::uint64_t half) {
  return rest > half || (rest == half && (kept & 1) != 0);
}

}  // namespace quorvane
