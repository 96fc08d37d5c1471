#include "daos/ModuleSecrets.h"

#include <string>
#include <string_view>
#include <vector>

#include "daos/DaoRecords.h"
#include "daos/MidLocks.h"
#include "db/IDb.h"
#include "platform/SecureStore.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace modulesecrets {

namespace {

constexpr std::string_view kNames[] = {"wp", "mqp", "psk", "lt", "tokenm"};
constexpr std::string_view kEndings[] = {"password", "passwd", "pass", "pwd", "token", "secret"};

bool isSecretName(const std::string& key) { return isSecretField(json::toQString(key)); }

// One step of a JSON pointer.
std::string escapeStep(const std::string& key) {
    std::string out;
    for (const char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

void takeFrom(Json& node, const std::string& at, QMap<QString, QString>& out) {
    if (node.is_object()) {
        std::vector<std::string> taken;
        for (auto it = node.begin(); it != node.end(); ++it) {
            if (isSecretName(it.key()) && !it->is_null()) {
                out.insert(json::toQString(at + '/' + escapeStep(it.key())), json::dumpText(*it));
                taken.push_back(it.key());
            } else if (it->is_structured()) {
                takeFrom(*it, at + '/' + escapeStep(it.key()), out);
            }
        }
        for (const std::string& key : taken) node.erase(key);
    } else if (node.is_array()) {
        for (size_t i = 0; i < node.size(); ++i)
            if (node[i].is_structured()) takeFrom(node[i], at + '/' + std::to_string(i), out);
    }
}

bool holdsIn(const Json& node) {
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            if (isSecretName(it.key()) && !it->is_null()) return true;
            if (it->is_structured() && holdsIn(*it)) return true;
        }
    } else if (node.is_array()) {
        for (const Json& element : node)
            if (holdsIn(element)) return true;
    }
    return false;
}

}  // namespace

bool isSecretField(QStringView key) {
    std::string compact;
    for (const QChar ch : key) {
        char16_t c = ch.unicode();
        if (c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c + ('a' - 'A'));
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) compact.push_back(static_cast<char>(c));
    }
    for (const std::string_view name : kNames)
        if (compact == name) return true;
    for (const std::string_view ending : kEndings)
        if (std::string_view(compact).ends_with(ending)) return true;
    return false;
}

bool holdsSecrets(const Json& record) { return holdsIn(record); }

QMap<QString, QString> take(Json& record) {
    QMap<QString, QString> out;
    takeFrom(record, std::string(), out);
    return out;
}

void restore(Json& record, const QMap<QString, QString>& secrets) {
    for (auto it = secrets.cbegin(); it != secrets.cend(); ++it) {
        try {
            const Json::json_pointer at(json::toStd(it.key()));
            if (at.empty()) continue;
            const Json::json_pointer parent = at.parent_pointer();
            if (!record.contains(parent)) continue;
            Json& holder = record[parent];
            if (!holder.is_object() || holder.contains(at.back())) continue;
            const Json value = json::parse(it.value());
            if (!value.is_discarded()) holder[at.back()] = value;
        } catch (const std::exception&) {
            // A pointer this program did not write: nothing to put back.
        }
    }
}

QCoro::Task<Json> separate(QString mid, Json record) {
    if (mid.isEmpty() || !holdsSecrets(record)) co_return record;
    Json stripped = record;
    QMap<QString, QString> secrets = take(stripped);
    try {
        QCoro::Task<bool> keeping = getSecureStorage().keepModuleSecrets(mid, std::move(secrets));
        if (co_await std::move(keeping)) co_return stripped;
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[ModuleSecrets] the secure store cannot keep a module's secrets; the record "
                               "keeps them"),
                QString::fromUtf8(e.what()));
    }
    co_return record;
}

QCoro::Task<Json> withSecrets(QString mid, Json record) {
    if (mid.isEmpty()) co_return record;
    QCoro::Task<QMap<QString, QString>> reading = getSecureStorage().moduleSecrets(mid);
    const QMap<QString, QString> secrets = co_await std::move(reading);
    restore(record, secrets);
    co_return record;
}

QCoro::Task<void> forget(QString mid) {
    try {
        QCoro::Task<void> forgetting = getSecureStorage().forgetModuleSecrets(mid);
        co_await std::move(forgetting);
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[ModuleSecrets] cannot remove a module's secrets"),
                QString::fromUtf8(e.what()));
    }
}

QCoro::Task<int> migrateStore(IDb& db, QString store, std::function<bool(const QString& key)> accepts,
                              MidLocks& locks) {
    std::vector<QString> keys;
    QCoro::Task<uint64_t> visiting = db.visit(store, [&](const QString& key, const Json& value, uint64_t) {
        if (accepts(key) && holdsSecrets(value)) keys.push_back(key);
    });
    co_await std::move(visiting);
    int moved = 0;
    for (const QString& key : keys) {
        QCoro::Task<std::optional<Json>> peeking = db.doc(store, key);
        const std::optional<Json> first = co_await std::move(peeking);
        if (!first) continue;
        const QString mid = daorecords::midText(*first);
        if (mid.isEmpty()) continue;
        auto guard = co_await locks.acquire(mid);
        // Read again under the lock: a write may have come meanwhile.
        QCoro::Task<std::optional<Json>> reading = db.doc(store, key);
        const std::optional<Json> stored = co_await std::move(reading);
        if (!stored || !holdsSecrets(*stored)) continue;
        QCoro::Task<Json> separating = separate(mid, *stored);
        Json record = co_await std::move(separating);
        if (holdsSecrets(record)) break;  // the store cannot keep them now: every record stays
        QCoro::Task<QString> writing = db.setData(store, std::move(record), key);
        co_await std::move(writing);
        ++moved;
    }
    if (moved > 0)
        LogA::i(QStringLiteral("[ModuleSecrets] moved the secrets of %1 stored record(s) to the secure store")
                    .arg(moved));
    co_return moved;
}

}  // namespace modulesecrets
