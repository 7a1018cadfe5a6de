/*
 * Carries either a value or an error message back to the caller. Both constructors are implicit,
 * so a function can return a plain value or fail("...") directly; callers test ok() before reading
 * either side.
 */
#pragma once
// Results of operations that can fail on outside data: a value or an error text.

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace kd {

struct Error {
    std::string message;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::move(value)) {}  // NOLINT
    Result(Error e) : v_(std::move(e)) {}      // NOLINT
    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    // Throws std::bad_variant_access when the result holds an error.
    T& value() { return std::get<0>(v_); }
    const T& value() const { return std::get<0>(v_); }
    T* operator->() { return &value(); }
    const std::string& error() const { return std::get<1>(v_).message; }

private:
    std::variant<T, Error> v_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error e) : err_(std::move(e.message)) {}  // NOLINT
    bool ok() const { return !err_.has_value(); }
    explicit operator bool() const { return ok(); }
    // Valid only when ok() is false; otherwise the optional is empty.
    const std::string& error() const { return *err_; }

private:
    std::optional<std::string> err_;
};

inline Error fail(std::string message) { return Error{std::move(message)}; }

}  // namespace kd
