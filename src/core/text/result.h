// Small value types for operations that either succeed or say why not: a
// code the form chooses its message by, and a detail in words (the reason,
// the file) that the command-line tool prints.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace kestrel {

enum class ErrorCode {
  kNone = 0,
  kFailed,       // any failure without a code of its own; the detail says it
  kCancelled,    // the user said no
  kNotShiftJis,  // the file is not Shift-JIS text
  kUnreadable,   // a file that could not be read
  kWriteFailed,  // a file that could not be written
};

// The outcome of an operation without a value.
struct [[nodiscard]] Status {
  ErrorCode code = ErrorCode::kNone;
  std::string error;  // the detail
  bool ok() const { return code == ErrorCode::kNone; }
  static Status Ok() { return {}; }
  // A failure without a code of its own, said by its detail.
  static Status Fail(std::string message) { return {ErrorCode::kFailed, std::move(message)}; }
  static Status Fail(ErrorCode code, std::string detail) {
    return {code == ErrorCode::kNone ? ErrorCode::kFailed : code, std::move(detail)};
  }
};

// A value, or the code and detail that say why there is none.
template <class T>
struct [[nodiscard]] Result {
  std::optional<T> value;
  std::string error;  // the detail
  ErrorCode code = ErrorCode::kNone;

  static Result Ok(T v) { return Result{std::move(v), {}, ErrorCode::kNone}; }
  static Result Fail(std::string message) {
    return Result{std::nullopt, std::move(message), ErrorCode::kFailed};
  }
  static Result Fail(ErrorCode code, std::string detail) {
    return Result{std::nullopt, std::move(detail),
                  code == ErrorCode::kNone ? ErrorCode::kFailed : code};
  }
  // The failure as a status (of an operation that has failed).
  Status AsStatus() const { return ok() ? Status::Ok() : Status::Fail(code, error); }
  bool ok() const { return value.has_value(); }
  explicit operator bool() const { return ok(); }
  T& operator*() { return *value; }
  const T& operator*() const { return *value; }
  T* operator->() { return &*value; }
  const T* operator->() const { return &*value; }
};

}  // namespace kestrel
