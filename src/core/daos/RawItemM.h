#pragma once

#include <memory>

#include "models/Document.h"
#include "utils/JsonFwd.h"

// A collection item kept as the object it was stored as: the stored schedules, rules and automatic
// controllers are handed out this way (their "i" as the item id).
class RawItemM final : public Document {
public:
    RawItemM();
    RawItemM(const RawItemM& other);
    RawItemM& operator=(const RawItemM& other);
    ~RawItemM() override;

    static RawItemM fromMap(const Json& map);
    const Json& map() const { return *_map; }

    Json toMap() const override;
    QString toString() const override;

private:
    std::unique_ptr<Json> _map;
};
