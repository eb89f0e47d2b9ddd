// Puts the floating-point unit into the state the extended arithmetic needs
// for the lifetime of an object, and gives the caller back its own state.
// Only the x86 unit needs this: the software arithmetic uses no
// floating-point instruction, so with it the guard does nothing.
#pragma once

#include <cstdint>

#include "calc/extended.h"

#if defined(QUORVANE_SOFTWARE_EXTENDED)

#define QUORVANE_FP_ISOLATED

namespace quorvane {

class ExtendedEnvironment {
 public:
  ExtendedEnvironment() noexcept {}
  ExtendedEnvironment(const ExtendedEnvironment&) = delete;
  ExtendedEnvironment& operator=(const ExtendedEnvironment&) = delete;
};

}  // namespace quorvane

#else

// Marks a function whose floating-point work must stay inside it, so that no
// operation moves past the switch of the control word in its caller. GCC
// also keeps it out of interprocedural analysis; clang has only noinline.
#if defined(__clang__)
#define QUORVANE_FP_ISOLATED [[gnu::noinline]]
#else
#define QUORVANE_FP_ISOLATED [[gnu::noipa]]
#endif

namespace quorvane {

// While alive: 64-bit significand, round to nearest (ties to even), every
// exception masked, and the SSE unit in its default mode too (no flush of
// subnormal values to zero, which would change comparisons the compiler may
// move there). On destruction the caller's control words and exception flags
// are put back exactly as they were, so flags raised meanwhile vanish.
//
// The arithmetic run under it must sit in a QUORVANE_FP_ISOLATED function,
// so that no floating-point operation moves past the switch of the control
// word.
class ExtendedEnvironment {
 public:
  ExtendedEnvironment() noexcept {
    asm volatile("fnstcw %0" : "=m"(savedControl_));
    asm volatile("fnstsw %0" : "=m"(savedStatus_));
    if (savedControl_ != kControl) asm volatile("fldcw %0" : : "m"(kControl) : "memory");
    asm volatile("stmxcsr %0" : "=m"(savedSseControl_));
    const std::uint32_t sseControl = kSseControl | (savedSseControl_ & kSseFlags);
    if (savedSseControl_ != sseControl) asm volatile("ldmxcsr %0" : : "m"(sseControl) : "memory");
  }

  ~ExtendedEnvironment() {
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=m"(status) : : "memory");
    if ((status & kFlags) != (savedStatus_ & kFlags)) RestoreFlags();
    if (savedControl_ != kControl) asm volatile("fldcw %0" : : "m"(savedControl_) : "memory");
    std::uint32_t sseControl;
    asm volatile("stmxcsr %0" : "=m"(sseControl) : : "memory");
    if (sseControl != savedSseControl_)
      asm volatile("ldmxcsr %0" : : "m"(savedSseControl_) : "memory");
  }

  ExtendedEnvironment(const ExtendedEnvironment&) = delete;
  ExtendedEnvironment& operator=(const ExtendedEnvironment&) = delete;

 private:
  static constexpr std::uint16_t kControl = 0x037F;
  static constexpr std::uint16_t kFlags = 0x3F;
  static constexpr std::uint32_t kSseControl = 0x1F80;
  static constexpr std::uint32_t kSseFlags = 0x3F;

  void RestoreFlags() noexcept {
    if ((savedStatus_ & kFlags) == 0) {
      asm volatile("fnclex" : : : "memory");
      return;
    }
    // The 28-byte environment: control word, status word, tag word, ...
    std::uint16_t environment[14];
    asm volatile("fnstenv %0" : "=m"(environment) : : "memory");
    environment[2] =
        static_cast<std::uint16_t>((environment[2] & ~kFlags) | (savedStatus_ & kFlags));
    asm volatile("fldenv %0" : : "m"(environment) : "memory");
  }

  std::uint16_t savedControl_;
  std::uint16_t savedStatus_;
  std::uint32_t savedSseControl_;
};

}  // namespace quorvane

#endif
