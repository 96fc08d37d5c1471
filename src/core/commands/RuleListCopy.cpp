#include "commands/RuleListCopy.h"

#include <exception>
#include <new>

#include "automation/IFTTM.h"
#include "utils/Json.h"

namespace rulecopy {

Json legacyList(const Json& items) {
    Json out = Json::array();
    if (!items.is_array()) return out;
    for (const auto& item : items) {
        try {
            out.push_back(IFTTM::fromMap(item).toMap_v0());
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception&) {
            out.push_back(item);
        }
    }
    return out;
}

QString formOfLegacy(const Json& legacy) { return json::dumpText(legacy); }

QString form(const Json& collection) {
    if (!collection.is_object()) return formOfLegacy(Json::array());
    const auto items = collection.find("items");
    return formOfLegacy(legacyList(items == collection.end() ? Json::array() : *items));
}

}  // namespace rulecopy
