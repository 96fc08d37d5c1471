#pragma once

#include <stdexcept>
#include <string>

// A failure of our own whose text is for the user: a translation source (with its context) that a
// notice shows in the language in use, and an optional detail (peer or library text) shown below
// it. what() gives the English source and the detail, for logs.
class UserError final : public std::runtime_error {
public:
    UserError(const char* context, const char* source, const std::string& detail = {})
        : std::runtime_error(detail.empty() ? std::string(source) : std::string(source) + ": " + detail),
          _context(context),
          _source(source),
          _detail(detail) {}
    const char* context() const { return _context; }
    const char* source() const { return _source; }
    const std::string& detail() const { return _detail; }

private:
    const char* _context;
    const char* _source;
    std::string _detail;
};
