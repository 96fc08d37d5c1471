/*
 * Binds a module's configuration to the write queue's config chain, comparing copies only by their
 * text form: the map without secrets and without "v_c". readStored picks the store by apiVersion;
 * newest asks the queue which copy to build from, falling back to the stored one; wrote, shown and
 * onlyOwnWrites pass forms to the queue. All but shownStored fetch the queue with get; shownStored
 * uses tryGet and does nothing without one.
 */
#include "commands/ConfigCopy.h"

#include "daos/ConfigDao.h"
#include "daos/DataDao.h"
#include "db/RecordSecrets.h"
#include "registry/Registry.h"
#include "utils/Json.h"

namespace configcopy {

namespace {

ModuleWriteQueue& queue() { return Registry::I().get<ModuleWriteQueue>(); }

}  // namespace

QString form(const ConfigM& config) {
    Json map = recordsecrets::withoutSecrets(config.toMap());
    // Dropping the change counter keeps a bump of "v_c" alone from making two otherwise equal
    // configurations compare as different.
    map.erase("v_c");
    return json::dumpText(map);
}

ModuleWriteQueue::Copy of(const ConfigM& config) { return {config.toMap(), form(config)}; }

QCoro::Task<std::optional<ConfigM>> readStored(QString mid, int apiVersion) {
    auto& r = Registry::I();
    if (apiVersion == 0) {
        QCoro::Task<std::optional<ConfigM>> legacy = r.get<ConfigDao>().getByMid(mid);
        co_return co_await std::move(legacy);
    }
    QCoro::Task<std::vector<ConfigM>> reading = r.get<DataDao>().queryConfigs(mid);
    std::vector<ConfigM> stored = co_await std::move(reading);
    if (stored.empty()) co_return std::nullopt;
    co_return std::move(stored.front());
}

ConfigM newest(const QString& mid, const ConfigM& stored) {
    const QString held = form(stored);
    // The stored form goes in as the queue's fallback with an empty map, so an answer whose form
    // equals it means no later own write is pending.
    const ModuleWriteQueue::Copy copy = queue().newest(mid, ModuleWriteQueue::Kind::config, {Json(), held});
    // What the store holds wins, or is what the last own write sent: the stored copy it is.
    if (copy.form == held) return stored.copyWith();
    std::optional<ConfigM> config = ConfigM::fromMap2(copy.copy);
    // A map that fromMap2 rejects gives the stored configuration rather than an empty one.
    return config ? std::move(*config) : stored.copyWith();
}

void wrote(const QString& mid, const ConfigM& from, const ConfigM& sent, const SessionBound& session) {
    queue().wrote(mid, ModuleWriteQueue::Kind::config, form(from), of(sent), session);
}

void shown(const QString& mid, const ConfigM& config) {
    queue().shown(mid, ModuleWriteQueue::Kind::config, form(config));
}

QCoro::Task<void> shownStored(QString mid, int apiVersion) {
    // Outside the program (a router on its own) there is no queue to tell.
    auto* following = Registry::I().tryGet<ModuleWriteQueue>();
    // An empty mid or a module the queue does not follow skips the store read entirely.
    if (mid.isEmpty() || !following || !following->watching(mid, ModuleWriteQueue::Kind::config)) co_return;
    QCoro::Task<std::optional<ConfigM>> reading = readStored(mid, apiVersion);
    const std::optional<ConfigM> stored = co_await std::move(reading);
    // The queue is looked up again after the read completes; nothing is told when it is gone or
    // the store held no configuration.
    if (auto* queue = Registry::I().tryGet<ModuleWriteQueue>(); queue && stored)
        queue->shown(mid, ModuleWriteQueue::Kind::config, form(*stored));
}

bool onlyOwnWrites(const QString& mid, const ConfigM& base, const ConfigM& newest) {
    return queue().onlyOwnWrites(mid, ModuleWriteQueue::Kind::config, form(base), form(newest));
}

}  // namespace configcopy
