// The error classes of the calculation. Every error the program reports is an
// Exception carrying its message as UTF-8 text.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace quorvane {

// Root of every error of the program; what() is the message.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const noexcept { return message_; }

 private:
  std::string message_;
};

// A text that is not a number, or whose value does not fit the extended range.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// An error raised by the machine while computing.
class EExternal : public Exception {
 public:
  using Exception::Exception;
};

// An arithmetic error.
class EMathError : public EExternal {
 public:
  using EExternal::EExternal;
};

// A value too large for a single-precision figure.
class EOverflow : public EMathError {
 public:
  using EMathError::EMathError;
};

// The silent error: an event loop drops it without a report.
class EAbort : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace quorvane
