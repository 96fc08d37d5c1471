/*
 * Binds a module's local settings to the write queue's localSettings chain, comparing by the
 * settings' text form without secrets. newest and toEdit decide what a writer builds from and what
 * an editor shows, keeping the module's masked secrets from the read; over merges written keys
 * onto a held copy; wrote records the resulting copy and tells LocalSettingsFollow to read back.
 * Only shown, the first toEdit and wrote tolerate a missing queue or follower.
 */
#include "commands/LocalSettingsCopy.h"

#include <exception>

#include "api/SessionBound.h"
#include "commands/LocalSettingsFollow.h"
#include "db/RecordSecrets.h"
#include "registry/Registry.h"
#include "utils/Json.h"

namespace localcopy {

namespace {

constexpr ModuleWriteQueue::Kind kKind = ModuleWriteQueue::Kind::localSettings;

ModuleWriteQueue& queue() { return Registry::I().get<ModuleWriteQueue>(); }

}  // namespace

QString form(const LConfigM& settings) {
    return json::dumpText(recordsecrets::withoutSecrets(settings.toMap()));
}

ModuleWriteQueue::Copy of(const LConfigM& settings) { return {settings.toMap(), form(settings)}; }

LConfigM settingsOf(const ModuleWriteQueue::Copy& copy) { return LConfigM::fromMap(copy.copy); }

void shown(const QString& mid, const LConfigM& read) {
    auto* following = Registry::I().tryGet<ModuleWriteQueue>();
    // Reads of modules the queue does not watch are dropped, so the queue never grows from reads
    // alone.
    if (following && following->watching(mid, kKind)) following->shown(mid, kKind, form(read));
}

ModuleWriteQueue::Copy newest(const QString& mid, const LConfigM& read) {
    const ModuleWriteQueue::Copy held = of(read);
    ModuleWriteQueue::Copy built = queue().newest(mid, kKind, held);
    // The module is where the own writes left it: its own answer, secrets masked as it keeps them,
    // is what goes back.
    if (built.form == held.form) return held;
    return built;
}

LConfigM toEdit(const QString& mid, const LConfigM& read) {
    if (!Registry::I().tryGet<ModuleWriteQueue>()) return read;
    // Without a queue the read itself is what the editor opens with.
    return toEdit(newest(mid, read), read);
}

LConfigM toEdit(const ModuleWriteQueue::Copy& built, const LConfigM& read) {
    // Equal forms mean the built copy adds nothing, so the read is returned with its secrets
    // untouched.
    if (built.form == form(read)) return read;
    Json shown = recordsecrets::withoutSecrets(built.copy);
    Json asRead = read.toMap();
    for (const auto& [pointer, value] : recordsecrets::take(asRead).asKeyValueRange())
        shown[Json::json_pointer(json::toStd(pointer))] = json::parse(value);
    return LConfigM::fromMap(shown);
}

LConfigM over(LConfigM held, const LConfigM& written) {
    const auto take = [&](auto key) {
        // Only members that are set in `written` replace the held ones, so a partial write keeps
        // every other held value; a set but empty list still replaces.
        if (written.*key) held.*key = written.*key;
    };
    take(&LConfigM::ssid);
    take(&LConfigM::password);
    take(&LConfigM::baseIp);
    take(&LConfigM::ips);
    take(&LConfigM::ipg);
    take(&LConfigM::isAp);
    take(&LConfigM::token);
    take(&LConfigM::tokenm);
    take(&LConfigM::msb);
    take(&LConfigM::msi);
    take(&LConfigM::rc);
    take(&LConfigM::mqe);
    take(&LConfigM::mqs);
    take(&LConfigM::mqo);
    take(&LConfigM::mqu);
    take(&LConfigM::mqp);
    take(&LConfigM::wp);
    take(&LConfigM::nm);
    take(&LConfigM::rt);
    take(&LConfigM::susers);
    take(&LConfigM::dnotifs);
    return held;
}

void wrote(const QString& mid, const ModuleWriteQueue::Copy& from, const LConfigM& written,
           const SessionBound& session) {
    // The copy recorded is what the module should hold: the starting copy with the written keys
    // laid over it.
    queue().wrote(mid, kKind, from.form, of(over(settingsOf(from), written)), session);
    // Nothing pushes the settings: the program reads what the module holds by itself.
    if (auto* follow = Registry::I().tryGet<LocalSettingsFollow>()) follow->wrote(mid);
}

void wroteKeys(const QString& mid, const LConfigM& written, const SessionBound& session) {
    if (const ModuleWriteQueue::Copy* last = queue().last(mid, kKind)) {
        // The entry is copied because wrote changes the chain and the pointer may no longer be
        // valid after it.
        const ModuleWriteQueue::Copy from = *last;  // the chain changes under the write
        wrote(mid, from, written, session);
    }
}

bool onlyOwnWrites(const QString& mid, const QString& base, const QString& newest) {
    return queue().onlyOwnWrites(mid, kKind, base, newest);
}

bool onlyOwnWrites(const QString& mid, const std::function<bool(const LConfigM& settings)>& startedFrom,
                   const QString& newest) {
    return queue().onlyOwnWrites(
        mid, kKind,
        [&startedFrom](const QString& form) {
            // A form that does not parse or convert counts as not holding what the draft started
            // from.
            try {
                return startedFrom(LConfigM::fromMap(json::parse(form)));
            } catch (const std::exception&) {
                return false;
            }
        },
        newest);
}

}  // namespace localcopy
