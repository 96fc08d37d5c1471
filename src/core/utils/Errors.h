#pragma once

#include <stdexcept>
#include <string>

// An operation that the present state does not allow (an unverified route, missing data).
class StateError final : public std::runtime_error {
public:
    explicit StateError(const std::string& what) : std::runtime_error(what) {}
};

// A reply or value that does not have the expected form.
class FormatError final : public std::runtime_error {
public:
    explicit FormatError(const std::string& what) : std::runtime_error(what) {}
};
