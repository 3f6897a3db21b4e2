// Small value types for operations that either succeed or give a message.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace kestrel {

// The outcome of an operation without a value: empty error means success.
struct Status {
  std::string error;
  bool ok() const { return error.empty(); }
  static Status Ok() { return {}; }
  static Status Fail(std::string message) { return {std::move(message)}; }
};

// A value or the message that says why there is none.
template <class T>
struct Result {
  std::optional<T> value;
  std::string error;

  static Result Ok(T v) { return Result{std::move(v), {}}; }
  static Result Fail(std::string message) { return Result{std::nullopt, std::move(message)}; }
  bool ok() const { return value.has_value(); }
  explicit operator bool() const { return ok(); }
  T& operator*() { return *value; }
  const T& operator*() const { return *value; }
  T* operator->() { return &*value; }
  const T* operator->() const { return &*value; }
};

}  // namespace kestrel
