/*
 * Reads and rewrites the "app_state" entry of the default preference container. get parses the
 * whole entry and logs its malformed fields in one warning. Each setter goes through _write, which
 * reads the current entry, replaces one key, writes the entry back and then emits changed. Fields
 * that no setter touches therefore survive every write.
 */
#include "daos/AppStateDao.h"

#include "daos/PrefValues.h"
#include "platform/PrefContainer.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {
const QString kAppStateKey = QStringLiteral("app_state");
}

QCoro::Task<AppState> AppStateDao::get() {
    PrefContainer* prefs = co_await PrefContainer::open(PrefContainer::kDefault);
    QStringList malformed;
    // A missing entry reads as an empty object, so every field takes its default without being
    // reported as malformed.
    AppState state = AppState::fromMap(prefs->read(kAppStateKey).value_or(Json::object()), &malformed);
    prefvalues::warnMalformed(kAppStateKey, malformed);
    co_return state;
}

QCoro::Task<void> AppStateDao::setHomeUiMode(HomeUiMode mode) {
    co_await _write("home_ui_mode", Json(json::toStd(homeUiModeName(mode))));
}

QCoro::Task<void> AppStateDao::setModuleSectionRedesign(bool on) {
    co_await _write("module_section_redesign", Json(on));
}

QCoro::Task<void> AppStateDao::_write(const char* key, Json value) {
    PrefContainer* prefs = co_await PrefContainer::open(PrefContainer::kDefault);
    Json state = prefs->read(kAppStateKey).value_or(Json::object());
    if (!state.is_object()) {
        // Nothing of a value that is no object can be read; the new switch starts a fresh one.
        LogA::w(QStringLiteral("[AppState] the stored app state is no object; it is replaced"));
        state = Json::object();
    }
    // Only this key is replaced; for example, setting home_ui_mode keeps server_url and
    // static_ip_devices exactly as stored.
    state[key] = std::move(value);
    prefs->write(kAppStateKey, state);
    // Emitted after the write, so a reader that calls get in response sees the new value.
    Q_EMIT changed();
}
