#include "models/Collection.h"

#include "models/RecordJson.h"

void CollectionBase::readFrom(const Json& map, const std::function<void(const Json&)>& add) {
    c = json::strictInt(map, "_c");
    t = json::text(map, "t");
    mid = json::text(map, "mid");
    const Json* list = rec::present(map, "items");
    if (!list) return;
    if (!list->is_array()) throw JsonTypeError(std::string("\"items\" must be a list, got ") + list->type_name());
    for (const auto& item : *list) {
        if (!item.is_object())
            throw JsonTypeError(std::string("list item must be an object, got ") + item.type_name());
        add(item);
    }
}

Json CollectionBase::toMap() const {
    Json o = Json::object();
    o["t"] = rec::orNull(t);
    o["_v"] = nullptr;
    o["_c"] = rec::orNull(c);
    o["mid"] = rec::orNull(mid);
    o["items"] = itemMaps();
    return o;
}

QString CollectionBase::toString() const {
    return QStringLiteral("{mid:%1, t:%2, _c:%3, items=(%4)}")
        .arg(rec::str(mid), rec::str(t), rec::str(c), itemTexts());
}
