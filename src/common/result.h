#pragma once

#include <string>
#include <utility>
#include <variant>

namespace vandor {

// What went wrong, and with which file: "lndmrks2.mlf: record size is 0".
struct Error {
    std::string file;
    std::string what;

    std::string message() const { return file.empty() ? what : file + ": " + what; }
};

// A value or an error, never half a value. (std::expected arrives with C++23.)
template <class T> class Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Error error) : state_(std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T &value() & { return std::get<0>(state_); }
    const T &value() const & { return std::get<0>(state_); }
    T &&value() && { return std::get<0>(std::move(state_)); }
    T &operator*() & { return value(); }
    const T &operator*() const & { return value(); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }

    const Error &error() const { return std::get<1>(state_); }

private:
    std::variant<T, Error> state_;
};

template <> class Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const Error &error() const { return error_; }

private:
    Error error_;
    bool failed_ = false;
};

} // namespace vandor
