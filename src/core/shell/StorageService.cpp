/*
 * Reads and writes JSON values through one preference container: "ws_hub" once box() has opened
 * it, else "app_storage" as opened by init(). Every accessor goes through current(), which throws
 * if neither is open, so init() must complete first. Objects and lists may also be stored as JSON
 * text and are parsed on read.
 */
#include "shell/StorageService.h"

#include <stdexcept>

#include "platform/PrefContainer.h"
#include "registry/Registry.h"
#include "utils/Json.h"

StorageService& StorageService::I() { return Registry::I().get<StorageService>(); }

QCoro::Task<void> StorageService::init() {
    _default = co_await PrefContainer::open(QStringLiteral("app_storage"));
}

QCoro::Task<PrefContainer*> StorageService::box() {
    // Opened once; later calls return the same container, and from then on every read and write
    // goes to it instead of the default.
    if (!_box) _box = co_await PrefContainer::open(QStringLiteral("ws_hub"));
    co_return _box;
}

PrefContainer* StorageService::current() const {
    if (_box) return _box;
    if (!_default) throw std::runtime_error("StorageService used before init");
    return _default;
}

std::optional<Json> StorageService::read(const QString& key) const { return current()->read(key); }

Json StorageService::readOr(const QString& key, const Json& fallback) const {
    auto v = current()->read(key);
    // A stored null counts as missing, so the fallback is returned for it.
    return v && !v->is_null() ? *v : fallback;
}

std::optional<Json> StorageService::readJson(const QString& key) const {
    auto v = current()->read(key);
    if (!v) return std::nullopt;
    if (v->is_object()) return v;
    if (v->is_string()) {
        Json j = json::parse(json::toQString(v->get<std::string>()));
        if (j.is_object()) return j;
    }
    return std::nullopt;
}

std::optional<std::vector<Json>> StorageService::readJsonList(const QString& key) const {
    auto v = current()->read(key);
    if (!v) return std::nullopt;
    Json list = *v;
    // A list stored as text is parsed first, and no value at all is returned if any item is not an
    // object; for example, [{}, 1] gives none.
    if (list.is_string()) list = json::parse(json::toQString(v->get<std::string>()));
    if (!list.is_array()) return std::nullopt;
    std::vector<Json> out;
    for (const auto& item : list) {
        if (!item.is_object()) return std::nullopt;
        out.push_back(item);
    }
    return out;
}

void StorageService::write(const QString& key, const Json& value) { current()->write(key, value); }
void StorageService::writeJson(const QString& key, const Json& object) { current()->write(key, object); }
void StorageService::writeList(const QString& key, const Json& list) { current()->write(key, list); }
void StorageService::remove(const QString& key) { current()->remove(key); }
void StorageService::clear() { current()->erase(); }
// Keys are listed only for "ws_hub"; before box() the result is empty.
QStringList StorageService::keysOf() const { return _box ? _box->keys() : QStringList{}; }

QString get_server_url() {
    // Only a "dev" container that is already open is consulted, and blank text falls back to the
    // default.
    if (auto* dev = PrefContainer::opened(QStringLiteral("dev"))) {
        auto v = dev->read(QStringLiteral("state.server_url"));
        if (v && v->is_string()) {
            const QString url = json::toQString(v->get<std::string>()).trimmed();
            if (!url.isEmpty()) return url;
        }
    }
    return QString::fromLatin1(kDefaultServerUrl);
}
