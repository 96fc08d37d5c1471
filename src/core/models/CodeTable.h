#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// One row of a fixed value table: the integer that travels on the wire and the row's name.
struct CodeEntry {
    int code;
    const char* name;
};

// Base of the fixed (code, name) value tables of the module records. A value is one row of its
// table; two values are equal when they are the same row, which is the same as equal name and code
// (every row is unique). `Self` provides `static const CodeEntry* entries()` and `static int count()`.
template <class Self>
class CodeTable {
public:
    int code() const { return Self::entries()[_row].code; }
    QString name() const { return QString::fromLatin1(Self::entries()[_row].name); }
    size_t hashCode() const { return static_cast<size_t>(code()) * 31u + static_cast<size_t>(_row); }

    friend bool operator==(const Self& a, const Self& b) { return a._row == b._row; }

    // Every row in table order.
    static std::vector<Self> values() {
        std::vector<Self> out;
        out.reserve(static_cast<size_t>(Self::count()));
        for (int i = 0; i < Self::count(); ++i) out.push_back(Self(i));
        return out;
    }

    // The first row with this code, or nothing.
    static std::optional<Self> find(std::optional<int64_t> code) {
        if (!code) return std::nullopt;
        for (int i = 0; i < Self::count(); ++i)
            if (Self::entries()[i].code == *code) return Self(i);
        return std::nullopt;
    }

protected:
    constexpr explicit CodeTable(int row) : _row(row) {}

private:
    int _row;
};
