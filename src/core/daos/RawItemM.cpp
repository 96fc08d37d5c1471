/*
 * Wraps a stored JSON value as a Document, keeping a heap copy of the whole map. A copy duplicates
 * that map, and toMap returns a further copy.
 */
#include "daos/RawItemM.h"

#include "utils/Json.h"

RawItemM::RawItemM() : _map(std::make_unique<Json>(Json::object())) {}
RawItemM::RawItemM(const RawItemM& other) : Document(other), _map(std::make_unique<Json>(*other._map)) {}
RawItemM& RawItemM::operator=(const RawItemM& other) {
    Document::operator=(other);
    *_map = *other._map;
    return *this;
}
RawItemM::~RawItemM() = default;

RawItemM RawItemM::fromMap(const Json& map) {
    RawItemM item;
    *item._map = map;
    if (map.is_object()) {
        auto i = map.find("i");
        // The id is set only for an object with an integer "i"; a value of "3" or 3.5 leaves it
        // unset.
        if (i != map.end() && i->is_number_integer()) item.id = i->get<int64_t>();
    }
    return item;
}

Json RawItemM::toMap() const { return *_map; }

QString RawItemM::toString() const { return json::toLogText(*_map); }
