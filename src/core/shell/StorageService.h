#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "utils/JsonFwd.h"

class PrefContainer;

// The registered door to the hub's container: "app_storage" until the hub opens "ws_hub" through
// box(), then "ws_hub".
class StorageService final {
public:
    static StorageService& I();

    QCoro::Task<void> init();
    QCoro::Task<PrefContainer*> box();

    std::optional<Json> read(const QString& key) const;
    Json readOr(const QString& key, const Json& fallback) const;
    std::optional<Json> readJson(const QString& key) const;
    std::optional<std::vector<Json>> readJsonList(const QString& key) const;
    void write(const QString& key, const Json& value);
    void writeJson(const QString& key, const Json& object);
    void writeList(const QString& key, const Json& list);
    void remove(const QString& key);
    void clear();
    QStringList keysOf() const;

private:
    PrefContainer* current() const;

    PrefContainer* _default = nullptr;
    PrefContainer* _box = nullptr;
};

// The backend base URL: "state.server_url" of the "dev" container when it is a non-empty text,
// else the built-in default.
QString get_server_url();
inline constexpr const char* kDefaultServerUrl = "https://api.tavik.app";
