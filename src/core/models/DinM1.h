#pragma once

#include <QString>

#include "models/Document.h"
#include "models/InputM.h"

// One input of a protocol-1 module (an item of the "dins" collection): the fields of a legacy input
// under the same keys, with the item id "i" in front.
class DinM1 final : public Document, public InputM {
public:
    // Throws JsonTypeError on a value of the wrong kind or an unknown kind code.
    static DinM1 fromMap(const Json& map);
    Json toMap() const override;
    QString toString() const override;

    // The id takes no part in equality.
    bool operator==(const DinM1& other) const { return InputM::operator==(other); }
    size_t hashCode() const { return InputM::hashCode(); }
};
