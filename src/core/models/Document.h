#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "utils/JsonFwd.h"

// Base of every collection item: the item id "i". Each item kind brings its own map parser;
// the collection writes items and their debug texts through this base.
class Document {
public:
    virtual ~Document() = default;

    std::optional<int64_t> id;  // "i"

    virtual Json toMap() const = 0;
    virtual QString toString() const = 0;

protected:
    Document() = default;
    Document(const Document&) = default;
    Document& operator=(const Document&) = default;
    Document(Document&&) = default;
    Document& operator=(Document&&) = default;
};
