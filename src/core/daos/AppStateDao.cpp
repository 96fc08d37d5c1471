#include "daos/AppStateDao.h"

#include "platform/PrefContainer.h"
#include "utils/Json.h"

QCoro::Task<AppState> AppStateDao::get() {
    PrefContainer* prefs = co_await PrefContainer::open(PrefContainer::kDefault);
    co_return AppState::fromMap(prefs->read(QStringLiteral("app_state")).value_or(Json::object()));
}
