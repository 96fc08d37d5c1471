#include "account/Auth.h"

#include <QByteArray>
#include <QFileInfo>
#include <QPointer>
#include <functional>
#include <memory>
#include <stdexcept>

#include "account/AccountDataMark.h"
#include "account/AccountSignOutStep.h"
#include "account/BackendService.h"
#include "account/DemoModeService.h"
#include "api/SessionBound.h"
#include "daos/ModuleSecrets.h"
#include "db/IDb.h"
#include "l10n/ThemeController.h"
#include "platform/SecureStore.h"
#include "registry/Registry.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "utils/UserError.h"

namespace {

const QString kUserKey = QStringLiteral("user");

uint64_t nextSessionId() {
    static uint64_t counter = 0;
    return ++counter;
}

DemoModeService* demoMode() { return Registry::I().tryGet<DemoModeService>(); }

// Holds the sign-out's span for as long as the sign-out runs, whichever way it ends. The flag is
// shared with the service, so a span that ends after the service writes nothing of it.
class SignOutSpan final {
public:
    explicit SignOutSpan(std::shared_ptr<bool> flag) : _flag(std::move(flag)) { *_flag = true; }
    ~SignOutSpan() { *_flag = false; }
    SignOutSpan(const SignOutSpan&) = delete;
    SignOutSpan& operator=(const SignOutSpan&) = delete;

private:
    std::shared_ptr<bool> _flag;
};

// Whether leaving an account stops here: the service is gone, or the program is ending. Every part of
// it asks after each wait, so that nothing of it runs once the services have ended.
bool stopped(const QPointer<Auth>& self) { return !self || self->ending(); }
// The same, for the parts of leaving an account that the module stores run.
std::function<bool()> stopsWith(const QPointer<Auth>& self) {
    return [self] { return stopped(self); };
}

IDb* database() { return Registry::I().tryGet<IDb>(); }

// Whether module secrets that a clear let go may stay in the secure store's file: this run cannot open
// it (no key), so the clear reached memory only.
bool storeSealed() { return getSecureStorage().memoryOnly() && QFileInfo::exists(SecureStore::storePath()); }

// Awaits one part of leaving an account: its failure is logged and ends only that part.
QCoro::Task<bool> tried(QCoro::Task<void> part, QString what) {
    try {
        co_await std::move(part);
        co_return true;
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[Auth] ") + what + QStringLiteral(" failed"), QString::fromUtf8(e.what()));
    } catch (...) {
        LogA::w(QStringLiteral("[Auth] ") + what + QStringLiteral(" failed"));
    }
    co_return false;
}

// Changes the stored account data mark; false (logged) when the disk does not take it.
QCoro::Task<bool> changeMark(IDb& db, std::function<void(AccountDataMark&)> change) {
    try {
        QCoro::Task<AccountDataMark> reading = AccountDataMark::read(db);
        AccountDataMark mark = co_await std::move(reading);
        change(mark);
        QCoro::Task<void> writing = AccountDataMark::write(db, std::move(mark));
        co_await std::move(writing);
        co_return true;
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[Auth] the account data mark could not be written"),
                QString::fromUtf8(e.what()));
    }
    co_return false;
}

QCoro::Task<void> ignoring(QCoro::Task<bool> task) { co_await std::move(task); }

UserModel requireLoginUser(const Json& data, const char* label) {
    std::optional<UserModel> user = UserModel::fromMap(data);
    if (user && user->hasValidSession()) return *user;
    QStringList keys;
    if (data.is_object())
        for (auto it = data.begin(); it != data.end(); ++it) keys << json::toQString(it.key());
    LogA::w(QString::fromLatin1(label) + QStringLiteral(" returned an incomplete auth response keys=[") +
            keys.join(QStringLiteral(", ")) + QLatin1Char(']'));
    throw std::runtime_error("Invalid login response");
}

QString replyText(const Json& map, const char* key) {
    if (!map.is_object()) return {};
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return {};
    return it->is_string() ? json::toQString(it->get<std::string>()) : json::toQString(json::dumpStrict(*it));
}

}  // namespace

// clang-format off
const char* const Auth::kOtherAccountsDataKept = QT_TRANSLATE_NOOP("Errors", "Another account's data on this computer could not be erased. Free up disk space and try again.");
// clang-format on

void Auth::onRegistered() { Registry::I().alias<AccountSession>(this); }

void Auth::onShutdown() { _ended = true; }

BackendService& Auth::_backend() const { return Registry::I().get<BackendService>(); }

bool Auth::_specialMode() const {
    const auto* demo = demoMode();
    return demo && demo->appMode() != AppMode::normal;
}

uint64_t Auth::sessionId() const { return *_signingOut ? nextSessionId() : _sessionId; }

void Auth::setCurrentUser(std::optional<UserModel> user) {
    // Whoever the change brings, a sign-out's span ends with it: those who follow the user read the
    // session it starts.
    *_signingOut = false;
    _sessionId = user ? nextSessionId() : 0;
    if (user == _user) return;
    _user = std::move(user);
    Q_EMIT userChanges();
}

void Auth::_refresh() { Q_EMIT userChanges(); }

void Auth::updateToken(const QString& token) {
    if (!_user) return;
    _user->token = token;
    spawn(_save());
}

QCoro::Task<void> Auth::_save() {
    auto& store = getSecureStorage();
    QCoro::Task<void> write =
        store.write(kUserKey, _user ? std::optional<QString>(_user->toJson()) : std::nullopt);
    co_await std::move(write);
}

QCoro::Task<void> Auth::_applyLocale(std::optional<QString> locale) {
    auto* theme = Registry::I().tryGet<ThemeController>();
    if (!locale || !theme) co_return;
    QCoro::Task<void> apply = theme->applyAccountLocale(*locale);
    co_await std::move(apply);
}

QCoro::Task<void> Auth::finishLeftAccount() {
    const QPointer<Auth> self(this);
    IDb* db = database();
    if (!db) co_return;
    QCoro::Task<AccountDataMark> reading = AccountDataMark::read(*db);
    const AccountDataMark mark = co_await std::move(reading);
    if (stopped(self)) co_return;
    if (mark.signedOut) {
        // The user of a sign-out that a run could not make the store forget goes first: whatever of the
        // clearing this start cannot do, the account does not come back.
        QCoro::Task<bool> forgetting = _forgetStoredUser();
        const bool forgotten = co_await std::move(forgetting);
        if (stopped(self)) co_return;
        if (forgotten) {
            QCoro::Task<bool> marking =
                changeMark(*db, [](AccountDataMark& stored) { stored.signedOut = false; });
            co_await std::move(marking);
            if (stopped(self)) co_return;
        }
    }
    if (mark.storeSecrets && !mark.leaving) {
        // A sign-out still to finish forgets every module's secrets anyway.
        QCoro::Task<bool> forgetting = _forgetClearedSecrets();
        co_await std::move(forgetting);
        if (stopped(self)) co_return;
    }
    if (mark.leaving) {
        LogA::w(QStringLiteral("[Auth] finishing a sign-out that an earlier run did not end"));
        QCoro::Task<bool> leaving = _leaveSpecialMode();
        co_await std::move(leaving);
        if (stopped(self)) co_return;
        QCoro::Task<bool> resetting = _runStep(AccountSignOutStep::kHub);
        co_await std::move(resetting);
        if (stopped(self)) co_return;
        QCoro::Task<bool> erasing = _eraseModuleData(false);
        co_await std::move(erasing);
    } else if (mark.scrub) {
        LogA::i(QStringLiteral("[Auth] compacting away the module records an earlier run deleted"));
        QCoro::Task<bool> scrubbing = _scrubDeletedLines();
        co_await std::move(scrubbing);
    }
}

QCoro::Task<void> Auth::init() {
    const QPointer<Auth> self(this);
    auto& store = getSecureStorage();
    QCoro::Task<std::optional<QString>> reading = store.read(kUserKey);
    const std::optional<QString> raw = co_await std::move(reading);  // a failure here fails start-up
    if (stopped(self)) co_return;
    if (!raw) {
        LogA::w(QStringLiteral("Auth NOT logged in"));
        co_return;
    }
    bool broken = false;
    try {
        UserModel user = UserModel::fromJson(*raw);
        if (!user.hasValidSession()) {
            QCoro::Task<void> removing = store.remove(kUserKey);
            co_await std::move(removing);
            LogA::w(QStringLiteral("Auth cache ignored because it has no valid session"));
            co_return;
        }
        bool restoring = true;
        if (IDb* db = database()) {
            QCoro::Task<AccountDataMark> marking = AccountDataMark::read(*db);
            const AccountDataMark mark = co_await std::move(marking);
            // The stored user began to sign out: that ended its session, whatever the store still holds.
            restoring = !mark.signedOut;
        }
        if (!restoring) {
            LogA::w(QStringLiteral("[Auth] the stored user had begun to sign out; not restored"));
            co_return;
        }
        std::optional<QString> refused;
        try {
            QCoro::Task<void> claiming = _claimAccountData(user, true);
            co_await std::move(claiming);
        } catch (const std::exception& e) {
            refused = QString::fromUtf8(e.what());
        }
        if (refused) {
            // The user stays stored: a later start with room on the disk restores it.
            LogA::w(QStringLiteral("[Auth] the stored user is not restored"), *refused);
            co_return;
        }
        if (stopped(self)) co_return;
        setCurrentUser(user);
        QCoro::Task<void> locale = _applyLocale(user.locale);
        co_await std::move(locale);
        QCoro::Task<void> prompt = _prepareNamePrompt(false);
        co_await std::move(prompt);
        LogA::i(QStringLiteral("Auth loaded for ") + user.id());
    } catch (const std::exception&) {
        broken = true;
    }
    if (broken) {
        setCurrentUser(std::nullopt);
        QCoro::Task<void> removing = store.remove(kUserKey);
        co_await std::move(removing);
        LogA::w(QStringLiteral("Auth cache ignored because it could not be decoded"));
    }
}

QCoro::Task<Json> Auth::reqSmsCode(QString phone) {
    if (DemoModeService::isDemoPhone(phone)) co_return Json(true);
    // This platform has no SMS auto-fill signature.
    QCoro::Task<Json> asking = _backend().req_sms_code(phone, QString());
    co_return co_await std::move(asking);
}

QCoro::Task<SmsSignInResult> Auth::signinWithSmsCode(QString phone, int code) {
    if (DemoModeService::isDemoPhone(phone)) {
        QCoro::Task<UserModel> demo = _signinSpecialMode(phone);
        const UserModel user = co_await std::move(demo);
        if (!user.hasValidSession()) throw std::runtime_error("Demo sign-in failed");
        co_return SmsSignInResult{};
    }
    QCoro::Task<SmsLoginResult> login = _backend().login_with_sms(phone, code);
    const SmsLoginResult result = co_await std::move(login);
    if (result.requiresPassword()) co_return SmsSignInResult{result.tempToken};
    UserModel user = requireLoginUser(result.data.value_or(Json()), "SMS login");
    QCoro::Task<void> adopt = _adoptSignedInUser(std::move(user));
    co_await std::move(adopt);
    co_return SmsSignInResult{};
}

QCoro::Task<UserModel> Auth::finalizePasswordLogin(QString password, QString tempToken) {
    QCoro::Task<Json> finishing = _backend().finalize_password_login(password, tempToken);
    const Json data = co_await std::move(finishing);
    UserModel user = requireLoginUser(data, "password login");
    QCoro::Task<void> adopt = _adoptSignedInUser(user);
    co_await std::move(adopt);
    co_return _user.value_or(user);
}

QCoro::Task<void> Auth::_adoptSignedInUser(UserModel user) {
    QCoro::Task<void> claiming = _claimAccountData(user, false);
    co_await std::move(claiming);
    setCurrentUser(user);
    QCoro::Task<void> locale = _applyLocale(user.locale);
    co_await std::move(locale);
    QCoro::Task<void> prompt = _prepareNamePrompt(true);
    co_await std::move(prompt);
    // The push-token upload has nothing to do on this platform.
    QCoro::Task<void> saving = _save();
    co_await std::move(saving);
}

QCoro::Task<UserModel> Auth::_signinSpecialMode(QString phone) {
    const std::optional<QString> canonical = DemoModeService::resolveDemoPhone(phone);
    UserModel user;
    user.uid = QStringLiteral("demo-user-001");
    user.displayName = QStringLiteral("Demo User");
    user.phone = canonical.value_or(phone);
    user.token = QStringLiteral("stub-entry-void");
    // Before the demo modules are written: they are the demo account's.
    QCoro::Task<void> claiming = _claimAccountData(user, false);
    co_await std::move(claiming);
    QCoro::Task<void> entering = Registry::I().get<DemoModeService>().enableDemoMode();
    co_await std::move(entering);
    LogA::i(QStringLiteral("Demo mode enabled"));
    setCurrentUser(user);
    _pendingNamePrompt = false;
    QCoro::Task<void> saving = _save();
    co_await std::move(saving);
    LogA::i(QStringLiteral("Special mode login complete for ") + user.id());
    co_return user;
}

QCoro::Task<UserModel> Auth::signinOfflineMode() {
    UserModel user;
    user.uid = QStringLiteral("offline-user-001");
    user.displayName = QStringLiteral("Offline User");
    user.token = QStringLiteral("solo-ghost-marker1");
    QCoro::Task<void> claiming = _claimAccountData(user, false);
    co_await std::move(claiming);
    QCoro::Task<void> entering = Registry::I().get<DemoModeService>().enableOfflineMode();
    co_await std::move(entering);
    LogA::i(QStringLiteral("Offline mode enabled"));
    setCurrentUser(user);
    _pendingNamePrompt = false;
    QCoro::Task<void> saving = _save();
    co_await std::move(saving);
    LogA::i(QStringLiteral("Offline mode login complete for ") + user.id());
    co_return user;
}

QCoro::Task<SignOutEnd> Auth::signOut() {
    LogA::i(QStringLiteral("Auth.signOut: starting"));
    // The session ends as the sign-out starts: work of the signed-out session that ends from here on
    // writes nothing (SessionBound), while the user stays for the sign-out's own steps. Until the user
    // goes there is no session: work that starts meanwhile is nobody's.
    if (_user) _sessionId = nextSessionId();
    const QPointer<Auth> self(this);
    const SignOutSpan span(_signingOut);
    // The session file goes first, a step that needs no room on the disk; then the sign-out is marked
    // before anything else goes, and the user forgotten by the store. Once either reached the disk, a
    // sign-out cut short from here on is finished by the next start and its account does not come
    // back. Every step below runs whatever the one before met (a full disk, a compaction that cannot
    // run): the sign-out ends.
    QCoro::Task<bool> ending = _endHeldSession();
    const bool sessionEnded = co_await std::move(ending);
    if (stopped(self)) co_return SignOutEnd::stopped;
    QCoro::Task<bool> marking = _markLeaving();
    const bool marked = co_await std::move(marking);
    bool whole = marked;
    if (stopped(self)) co_return SignOutEnd::stopped;
    QCoro::Task<bool> forgetting = _forgetStoredUser();
    const bool forgotten = co_await std::move(forgetting);
    if (stopped(self)) co_return SignOutEnd::stopped;
    QCoro::Task<bool> emptying = _runStep(AccountSignOutStep::kEnrollment);
    whole = co_await std::move(emptying) && whole;
    if (stopped(self)) co_return SignOutEnd::stopped;
    QCoro::Task<bool> leaving = _leaveSpecialMode();
    whole = co_await std::move(leaving) && whole;
    if (stopped(self)) co_return SignOutEnd::stopped;
    auto* demo = demoMode();
    LogA::i(QStringLiteral("Auth.signOut: mode after disable = ") +
            appModeText(demo ? demo->appMode() : AppMode::normal));
    LogA::i(QStringLiteral("Auth.signOut: resetting WsHub"));
    QCoro::Task<bool> resetting = _runStep(AccountSignOutStep::kHub);
    whole = co_await std::move(resetting) && whole;
    if (stopped(self)) co_return SignOutEnd::stopped;
    LogA::i(QStringLiteral("Auth.signOut: WsHub reset complete, _initialized should be false"));
    // The sockets are closed: what came through them while the steps ran goes too, on every way out of
    // the account.
    QCoro::Task<bool> erasing = _eraseModuleData(forgotten);
    whole = co_await std::move(erasing) && whole;
    if (stopped(self)) co_return SignOutEnd::stopped;
    setCurrentUser(std::nullopt);
    _pendingNamePrompt = false;
    QCoro::Task<bool> saving = tried(_save(), QStringLiteral("saving the signed-out state"));
    co_await std::move(saving);
    LogA::i(QStringLiteral("Auth.signOut: complete"));
    if (whole) co_return SignOutEnd::erased;
    if (sessionEnded || marked) co_return SignOutEnd::leftovers;
    LogA::w(QStringLiteral("[Auth] nothing on the disk records the sign-out"));
    co_return SignOutEnd::unrecorded;
}

QCoro::Task<bool> Auth::clearAccountModuleCache() {
    QCoro::Task<bool> erasing = _eraseModuleData(false);
    co_return co_await std::move(erasing);
}

QCoro::Task<bool> Auth::_endHeldSession() {
    IDb* db = database();
    if (!db || !_user) co_return false;
    bool held = false;
    try {
        QCoro::Task<AccountDataMark> reading = AccountDataMark::read(*db);
        held = (co_await std::move(reading)).held;
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[Auth] the account data mark could not be read"),
                QString::fromUtf8(e.what()));
    }
    const bool ended = AccountDataMark::endSession();
    // Only a file that the mark says the session holds tells a later start of the sign-out.
    co_return held&& ended;
}

QCoro::Task<bool> Auth::_markLeaving() {
    IDb* db = database();
    if (!db) co_return true;
    const QString key = _user ? AccountDataMark::accountKey(_user->id()) : QString();
    QCoro::Task<bool> marking = changeMark(*db, [key](AccountDataMark& mark) {
        if (!key.isEmpty()) {
            mark.owner = key;
            mark.signedOut = true;
        }
        mark.leaving = true;
        mark.scrub = true;
    });
    co_return co_await std::move(marking);
}

QCoro::Task<bool> Auth::_forgetStoredUser() {
    try {
        auto& store = getSecureStorage();
        QCoro::Task<void> removing = store.remove(kUserKey);
        co_await std::move(removing);
        // Without its key the store forgets in memory only: its file still holds the user.
        co_return !store.memoryOnly();
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[Auth] forgetting the stored user failed"), QString::fromUtf8(e.what()));
    }
    co_return false;
}

QCoro::Task<bool> Auth::_runStep(QString tag) {
    auto* step = Registry::I().tryGet<AccountSignOutStep>(tag);
    if (!step) co_return true;
    QCoro::Task<bool> running = tried(step->runSignOutStep(), QStringLiteral("the sign-out step ") + tag);
    co_return co_await std::move(running);
}

QCoro::Task<bool> Auth::_leaveSpecialMode() {
    auto* demo = demoMode();
    if (!demo || demo->appMode() == AppMode::normal) co_return true;
    LogA::i(QStringLiteral("Auth.signOut: disabling special mode (") + appModeText(demo->appMode()) +
            QLatin1Char(')'));
    QCoro::Task<bool> leaving = tried(demo->disableSpecialMode(), QStringLiteral("leaving the special mode"));
    co_return co_await std::move(leaving);
}

QCoro::Task<bool> Auth::_eraseModuleData(bool userForgotten) {
    const QPointer<Auth> self(this);
    IDb* db = database();
    if (!db) co_return true;
    QCoro::Task<bool> clearing = modulesecrets::clearModuleStores(*db, stopsWith(self));
    const bool cleared = co_await std::move(clearing);
    // Records or secrets that stay keep the mark that names their account: a later start or sign-in
    // clears them.
    if (stopped(self) || !cleared) co_return false;
    QCoro::Task<bool> marking =
        changeMark(*db, [userForgotten, sealed = storeSealed()](AccountDataMark& mark) {
            mark.owner.clear();
            mark.leaving = false;
            mark.scrub = true;
            mark.storeSecrets = sealed;
            if (userForgotten) mark.signedOut = false;
        });
    const bool marked = co_await std::move(marking);
    if (stopped(self)) co_return false;
    // Records keep their secrets while the secure store cannot take them: their bytes leave the
    // database's file now, not at some later compaction.
    QCoro::Task<bool> scrubbing = _scrubDeletedLines();
    const bool scrubbed = co_await std::move(scrubbing);
    co_return marked&& scrubbed;
}

QCoro::Task<bool> Auth::_forgetClearedSecrets() {
    const QPointer<Auth> self(this);
    IDb* db = database();
    if (!db) co_return true;
    QCoro::Task<bool> forgetting = modulesecrets::forgetUnrecordedSecrets(*db, stopsWith(self));
    const bool forgotten = co_await std::move(forgetting);
    if (stopped(self) || !forgotten) co_return false;
    LogA::i(QStringLiteral("[Auth] forgot the secrets of module records an earlier run cleared"));
    QCoro::Task<bool> marking = changeMark(*db, [](AccountDataMark& mark) { mark.storeSecrets = false; });
    co_return co_await std::move(marking);
}

QCoro::Task<bool> Auth::_scrubDeletedLines() {
    const QPointer<Auth> self(this);
    IDb* db = database();
    if (!db) co_return true;
    QCoro::Task<bool> scrubbing =
        tried(db->scrubDeleted(), QStringLiteral("compacting away the deleted records"));
    const bool scrubbed = co_await std::move(scrubbing);
    if (stopped(self) || !scrubbed) co_return false;
    // A mark that stays only makes a later start scrub once more.
    QCoro::Task<bool> marking = changeMark(*db, [](AccountDataMark& mark) { mark.scrub = false; });
    co_await std::move(marking);
    co_return true;
}

QCoro::Task<void> Auth::_claimAccountData(UserModel user, bool restoring) {
    const QPointer<Auth> self(this);
    IDb* db = database();
    if (!db) co_return;
    const QString key = AccountDataMark::accountKey(user.id());
    QCoro::Task<AccountDataMark> reading = AccountDataMark::read(*db);
    AccountDataMark mark = co_await std::move(reading);
    bool foreign = mark.leaving || (!mark.owner.isEmpty() && mark.owner != key);
    if (!foreign && mark.owner.isEmpty() && !restoring) {
        // Records that no mark names (an account whose session this run cannot read, or an earlier
        // version's) are nobody's to show to whoever signs in. A restored user keeps them: they were
        // written under its session.
        QCoro::Task<bool> checking = modulesecrets::moduleStoresEmpty(*db, stopsWith(self));
        foreign = !co_await std::move(checking);
    }
    if (stopped(self)) co_return;
    if (foreign) {
        LogA::w(QStringLiteral("[Auth] clearing the module data another account left on this computer"));
        QCoro::Task<bool> resetting = _runStep(AccountSignOutStep::kHub);
        co_await std::move(resetting);
        if (stopped(self)) co_return;
        QCoro::Task<bool> clearing = modulesecrets::clearModuleStores(*db, stopsWith(self));
        const bool cleared = co_await std::move(clearing);
        if (stopped(self)) co_return;
        if (!cleared) throw UserError("Errors", kOtherAccountsDataKept);
        // Their lines leave the file meanwhile: the sign-in does not wait for it.
        QCoro::Task<bool> marking = changeMark(*db, [sealed = storeSealed()](AccountDataMark& stored) {
            stored = AccountDataMark{};
            stored.scrub = true;
            stored.storeSecrets = sealed;
        });
        co_await std::move(marking);
        if (stopped(self)) co_return;
        spawn(ignoring(_scrubDeletedLines()));
    }
    // A user that the store keeps on the disk takes the place of the one that signed out there. The
    // session holds the session file from here on; the file reaches the disk before the mark says so.
    const bool kept = !getSecureStorage().memoryOnly();
    const bool made = !QFileInfo(AccountDataMark::sessionFilePath()).isFile();
    const bool held = AccountDataMark::holdSession();
    QCoro::Task<bool> marking = changeMark(*db, [key, kept, held](AccountDataMark& stored) {
        stored.owner = key;
        stored.leaving = false;
        stored.held = held;
        if (kept) stored.signedOut = false;
    });
    // Without it, a later sign-in clears the records this user makes.
    if (co_await std::move(marking) || !made) co_return;
    // A file made for a mark that the disk did not take goes again, so that it never makes an earlier
    // mark that holds a session (another account's, or one whose sign-out deleted the file) read as
    // held. A failure may still have left this session's mark on the disk: then the file stays, since
    // the next start would read the mark without it as a sign-out begun.
    bool holds = false;
    try {
        if (!stopped(self)) {
            QCoro::Task<AccountDataMark> rereading = AccountDataMark::read(*db);
            const AccountDataMark stored = co_await std::move(rereading);
            holds = held && stored.held && stored.owner == key && !stored.leaving;
        }
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[Auth] the account data mark could not be read"),
                QString::fromUtf8(e.what()));
    }
    if (holds)
        LogA::w(QStringLiteral("[Auth] the account data mark is on the disk, though its write failed"));
    else
        AccountDataMark::endSession();
}

bool Auth::shouldPromptForMissingUserName(const std::optional<QString>& displayName, bool fresh,
                                          bool specialMode, const std::optional<QString>& dismissedVersion) {
    if (specialMode) return false;
    if (displayName && !displayName->trimmed().isEmpty()) return false;
    if (fresh) return true;
    return dismissedVersion != QStringLiteral("1");
}

QString Auth::userNamePromptDismissalKey(const QString& accountId) {
    const QByteArray encoded =
        accountId.trimmed().toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QStringLiteral("user_name_prompt_v1-") + QString::fromLatin1(encoded);
}

bool Auth::takeNamePromptRequest() { return std::exchange(_pendingNamePrompt, false); }

QCoro::Task<bool> Auth::_refreshMissingDisplayName() {
    if (!_user) co_return false;
    if ((_user->displayName && !_user->displayName->trimmed().isEmpty()) || _specialMode()) co_return true;
    const uint64_t session = _sessionId;
    const QString id = _user->id();
    std::optional<UserModel> profile;
    try {
        QCoro::Task<Json> fetching = _backend().getCurrentUserProfile(kProfileRefreshLimitMs);
        const Json map = co_await std::move(fetching);
        profile = UserModel::fromMap(map);
    } catch (const std::exception&) {
        profile.reset();
    }
    if (!profile) {
        LogA::w(QStringLiteral("User profile refresh failed before name prompt"));
        co_return false;
    }
    if (profile->id() != id) {
        LogA::w(QStringLiteral("User profile refresh returned a different user"));
        co_return false;
    }
    if (_user && _sessionId == session && profile->displayName &&
        !profile->displayName->trimmed().isEmpty()) {
        _user->displayName = profile->displayName->trimmed();
        _refresh();
        QCoro::Task<void> saving = _save();
        co_await std::move(saving);
    }
    co_return true;
}

QCoro::Task<void> Auth::_prepareNamePrompt(bool fresh) {
    const QString id = _user ? _user->id() : QString();
    if (id.isEmpty()) {
        _pendingNamePrompt = false;
        co_return;
    }
    QCoro::Task<bool> refreshing = _refreshMissingDisplayName();
    const bool confirmed = co_await std::move(refreshing);
    const std::optional<QString> name = _user ? _user->displayName : std::nullopt;
    const bool nameEmpty = !name || name->trimmed().isEmpty();
    if (!fresh && nameEmpty && !confirmed) {
        _pendingNamePrompt = false;
        co_return;
    }
    auto& store = getSecureStorage();
    const QString key = userNamePromptDismissalKey(id);
    if (fresh) {
        _pendingNamePrompt = shouldPromptForMissingUserName(name, true, _specialMode(), std::nullopt);
        try {
            QCoro::Task<void> removing = store.remove(key);
            co_await std::move(removing);
        } catch (const std::exception&) {
            LogA::w(QStringLiteral("User-name prompt dismissal could not be reset"));
        }
        co_return;
    }
    std::optional<QString> dismissed;
    try {
        QCoro::Task<std::optional<QString>> reading = store.read(key);
        dismissed = co_await std::move(reading);
    } catch (const std::exception&) {
        LogA::w(QStringLiteral("User-name prompt dismissal could not be loaded"));
        dismissed.reset();
    }
    _pendingNamePrompt = shouldPromptForMissingUserName(name, false, _specialMode(), dismissed);
}

QCoro::Task<void> Auth::updateLocale(QString language) {
    const std::optional<QString> requested = normalizeAccountLocale(language);
    if (!requested) throw std::invalid_argument("Unsupported language");
    const SessionBound session(*this);
    auto* theme = Registry::I().tryGet<ThemeController>();
    const std::optional<QString> previous = theme ? theme->language() : std::nullopt;
    QCoro::Task<void> applying = _applyLocale(requested);
    co_await std::move(applying);
    if (!_user || _specialMode()) co_return;
    bool failed = false;
    std::exception_ptr error;
    try {
        QCoro::Task<Json> sending = _backend().updateProfileLocale(*requested);
        const Json reply = co_await std::move(sending);
        // An answer for a session that has ended sets nothing: the language now is the next one's.
        if (session.ended("language change")) co_return;
        const std::optional<QString> taken = normalizeAccountLocale(replyText(reply, "locale"));
        const QString accountLocale = taken.value_or(*requested);
        if (_user) {
            _user->locale = accountLocale;
            _refresh();
            QCoro::Task<void> saving = _save();
            co_await std::move(saving);
        }
        if (session.ended("language change")) co_return;
        QCoro::Task<void> adopt = _applyLocale(accountLocale);
        co_await std::move(adopt);
    } catch (...) {
        failed = true;
        error = std::current_exception();
    }
    // Nor does a failure restore the language it found over the next session's.
    if (failed && session.ended("failed language change")) co_return;
    if (failed) {
        QCoro::Task<void> back = _applyLocale(previous.value_or(QStringLiteral("en")));
        co_await std::move(back);
        std::rethrow_exception(error);
    }
}

QCoro::Task<void> Auth::updateDisplayName(QString name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) throw std::invalid_argument("Name is required");
    const SessionBound session(*this);
    QCoro::Task<Json> sending = _backend().updateProfileName(trimmed);
    const Json reply = co_await std::move(sending);
    // The name belongs to the session that set it: a later session's user keeps its own.
    if (session.ended("name change")) co_return;
    const QString taken = replyText(reply, "name").trimmed();
    if (_user) _user->displayName = taken.isEmpty() ? trimmed : taken;
    _pendingNamePrompt = false;
    if (_user && !_user->id().isEmpty()) {
        try {
            QCoro::Task<void> removing = getSecureStorage().remove(userNamePromptDismissalKey(_user->id()));
            co_await std::move(removing);
        } catch (const std::exception&) {
            LogA::w(QStringLiteral("User-name prompt dismissal could not be cleared"));
        }
    }
    if (session.ended("name change")) co_return;
    _refresh();
    QCoro::Task<void> saving = _save();
    co_await std::move(saving);
}

QCoro::Task<void> Auth::dismissNamePrompt() {
    _pendingNamePrompt = false;
    const QString id = _user ? _user->id() : QString();
    if (id.isEmpty()) co_return;
    try {
        QCoro::Task<void> writing =
            getSecureStorage().write(userNamePromptDismissalKey(id), QStringLiteral("1"));
        co_await std::move(writing);
    } catch (const std::exception&) {
        LogA::w(QStringLiteral("User-name prompt dismissal could not be saved"));
    }
}
