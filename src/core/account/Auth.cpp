#include "account/Auth.h"

#include "l10n/ThemeController.h"
#include "platform/SecureStore.h"
#include "registry/Registry.h"
#include "utils/LogA.h"

void Auth::setCurrentUser(std::optional<UserModel> user) {
    if (user == _user) return;
    _user = std::move(user);
    Q_EMIT userChanges();
}

QCoro::Task<void> Auth::init() {
    auto& store = getSecureStorage();
    const std::optional<QString> raw = co_await store.read(QStringLiteral("user"));
    if (!raw) {
        LogA::w(QStringLiteral("Auth NOT logged in"));
        co_return;
    }
    std::optional<UserModel> user;
    try {
        user = UserModel::fromJson(*raw);
    } catch (const std::exception&) {
        user.reset();
    }
    if (!user) {
        co_await store.remove(QStringLiteral("user"));
        LogA::w(QStringLiteral("Auth cache ignored because it could not be decoded"));
        co_return;
    }
    if (!user->hasValidSession()) {
        co_await store.remove(QStringLiteral("user"));
        LogA::w(QStringLiteral("Auth cache ignored because it has no valid session"));
        co_return;
    }
    setCurrentUser(user);
    if (user->locale) {
        if (auto* theme = Registry::I().tryGet<ThemeController>()) {
            QCoro::Task<void> apply = theme->applyAccountLocale(*user->locale);
            co_await std::move(apply);
        }
    }
    LogA::i(QStringLiteral("Auth loaded for ") + user->id());
}

void Auth::onRegistered() { Registry::I().alias<AccountSession>(this); }
