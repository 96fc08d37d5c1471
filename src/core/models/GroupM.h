#pragma once

#include <QString>
#include <vector>

#include "models/Document.h"

// One member of a group.
class GroupItemM final {
public:
    std::optional<int64_t> i;   // "i": the member's id
    int64_t t = 0;              // "t", required: 1 output, 2 input, 3 sensor value, 4 protocol-1 sensor
    std::optional<int64_t> i2;  // "i2": value index of a sensor member

    static GroupItemM fromMap(const Json& map);
    Json toMap() const;
    QString toString() const;
};

// A group of a protocol-1 module: outputs, inputs and sensors shown together ("groups" collection).
class GroupM final : public Document {
public:
    QString name;                   // "n", required
    std::vector<GroupItemM> items;  // "items"

    // Throws JsonTypeError without a text "n", for a member without an integer "t", or on a value of
    // the wrong kind.
    static GroupM fromMap(const Json& map);
    Json toMap() const override;
    GroupM copyWith(std::optional<QString> name = std::nullopt) const;
    QString toString() const override;
};
