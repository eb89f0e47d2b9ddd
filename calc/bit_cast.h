// BitCast: the object representation of a value read as another type of the
// same size, usable in constant expressions. The standard library's
// std::bit_cast where it has one; otherwise the compiler builtin that
// std::bit_cast is built on, for standard libraries that lack it.
#pragma once

#include <type_traits>
#include <version>

#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif

namespace quorvane {

template <typename To, typename From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To BitCast(const From& from) noexcept {
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  return __builtin_bit_cast(To, from);
#endif
}

}  // namespace quorvane
