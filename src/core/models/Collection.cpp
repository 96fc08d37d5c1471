#include "models/Collection.h"

#include "automation/AutomaticControlM.h"
#include "automation/IFTTM.h"
#include "automation/ScheduleM.h"
#include "models/DinM1.h"
#include "models/DoutM1.h"
#include "models/GroupM.h"
#include "models/RecordJson.h"
#include "models/SceneM.h"
#include "models/SensorCM1.h"
#include "utils/Json.h"

void CollectionBase::readFrom(const Json& map, const std::function<void(const Json&)>& add) {
    c = json::strictInt(map, "_c");
    t = json::text(map, "t");
    mid = json::text(map, "mid");
    const Json* list = rec::present(map, "items");
    if (!list) return;
    if (!list->is_array())
        throw JsonTypeError(std::string("\"items\" must be a list, got ") + list->type_name());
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

template <class T>
Json Collection<T>::itemMaps() const {
    return rec::mapList(items);
}
template <class T>
QString Collection<T>::itemTexts() const {
    return rec::joinTexts(items);
}

// Every item kind the "datas" store holds. The members above are compiled here once rather than in
// every file that builds or reads a collection.
template class Collection<AutomaticControlM>;
template class Collection<DinM1>;
template class Collection<DoutM1>;
template class Collection<GroupM>;
template class Collection<IFTTM>;
template class Collection<SceneM>;
template class Collection<ScheduleM>;
template class Collection<SensorCM1>;
