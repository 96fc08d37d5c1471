#pragma once

#include <QString>
#include <vector>

#include "models/Document.h"

// One action of a scene: a target and the value it takes.
class SceneOutputM final {
public:
    std::optional<int64_t> i;  // "i": target id (the output's id)
    std::optional<int64_t> t;  // "t": kind of target (1 output); the scene editor leaves it out
    std::optional<int64_t> v;  // "v": target value (1 on, 0 off)

    static SceneOutputM fromMap(const Json& map);
    // "i" always, then "t" and "v" when set.
    Json toMap() const;
    SceneOutputM copyWith() const { return *this; }
    QString toString() const;

    bool operator==(const SceneOutputM& other) const = default;
    size_t hashCode() const;
};

// A scene of a protocol-1 module: a named set of output states run at once ("scenes" collection).
class SceneM final : public Document {
public:
    std::optional<QString> name;        // "n"
    std::optional<int64_t> enabled;     // "e": 1 enabled
    std::vector<SceneOutputM> outputs;  // "o"

    // Throws JsonTypeError on a value of the wrong kind.
    static SceneM fromMap(const Json& map);
    // "i" and "e" always (null when unset), "n" when not empty, "o" always.
    Json toMap() const override;
    // A copy with the name replaced when one is given, and new action records.
    SceneM copyWith(std::optional<QString> name = std::nullopt) const;
    QString toString() const override;

    bool operator==(const SceneM& other) const;
    size_t hashCode() const;
};
