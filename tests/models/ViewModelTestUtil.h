#pragma once

#include <QDateTime>
#include <QTimeZone>
#include <memory>

#include "models/BStatM.h"
#include "models/Collection.h"
#include "models/ConfigM.h"
#include "models/ModuleVM.h"
#include "models/StateM.h"
#include "platform/Clock.h"
#include "utils/Json.h"

inline ConfigM cfg(const char* text) { return *ConfigM::fromMap2(Json::parse(text)); }
inline StateM st(const char* text) { return *StateM::fromMap(Json::parse(text)); }
inline BStatM bstat(const Json& map) { return BStatM::fromMap(map); }

// A collection of item kind T read from its stored form.
template <class T>
std::shared_ptr<const Collection<T>> coll(const char* text) {
    return std::make_shared<const Collection<T>>(
        Collection<T>::fromMap(Json::parse(text), [](const Json& item) { return T::fromMap(item); }));
}

// A fixed "now" for the presence rules, restored to the system clock afterwards.
class FakeNow final {
public:
    FakeNow() { Clock::setFake(at()); }
    ~FakeNow() { Clock::useSystem(); }
    static QDateTime at() { return QDateTime(QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc()); }
    // ISO text of now plus `seconds` (negative: in the past).
    static std::string iso(int64_t seconds) {
        return at().addSecs(seconds).toString(Qt::ISODateWithMs).toStdString();
    }
    static UtcTime utc(int64_t seconds) { return utctime::fromQDateTime(at().addSecs(seconds)); }
};

// A protocol-1 view model with the given configuration and state and no collections.
inline ModuleVM v1(const char* config, const char* state, const BStatM* presence = nullptr) {
    return ModuleVM::from_config_state_v1(cfg(config), st(state), WSReconnectStatus::disconnected, presence,
                                          {});
}
