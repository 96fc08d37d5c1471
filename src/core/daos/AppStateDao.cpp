#include "daos/AppStateDao.h"

#include "daos/PrefValues.h"
#include "platform/PrefContainer.h"
#include "utils/Json.h"

QCoro::Task<AppState> AppStateDao::get() {
    PrefContainer* prefs = co_await PrefContainer::open(PrefContainer::kDefault);
    QStringList malformed;
    AppState state =
        AppState::fromMap(prefs->read(QStringLiteral("app_state")).value_or(Json::object()), &malformed);
    prefvalues::warnMalformed(QStringLiteral("app_state"), malformed);
    co_return state;
}
