/*
 * Shows and saves one user's notification choices for one module in an older record form: for each
 * of two event types, one toggle per delivery method. The live constructor loads the module record
 * over RPC, and _show then builds the form; the other constructor takes a record and shows it at
 * once. A toggle starts on when some entry of the record's "notif" array matches the user, type
 * and method, and its field name packs these three as uid:type:method. Saving rebuilds the whole
 * array, sends it with a time limit and, on success, pops this screen if it is on top.
 */
#include "notifications/NotificationSettingsV.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <chrono>

#include "account/Auth.h"
#include "account/RPC_Remote_Service.h"
#include "api/SessionBound.h"
#include "notifications/NotifWidgets.h"
#include "registry/Registry.h"
#include "shell/AppNotice.h"
#include "utils/Async.h"
#include "utils/LogA.h"
#include "utils/Utils.h"
#include "wids/AppCard.h"
#include "wids/AppNavigator.h"
#include "wids/CScaffold.h"
#include "wids/FormFields.h"
#include "wids/WSection.h"

namespace {

struct EventKind {
    const char* type;
    QString label;
};

// The labels are built on each call, so they come out in the language current at that moment.
std::vector<EventKind> eventKinds() {
    return {{"SS_ALARM", NotificationSettingsV::tr("Alarm Siren")},
            {"SS_CHANGE", NotificationSettingsV::tr("Alarm Status Change")}};
}

struct Method {
    const char* ntype;
    QString label;
};

std::vector<Method> methods() {
    return {{"push", NotificationSettingsV::tr("Reminder")},
            {"sms", NotificationSettingsV::tr("SMS")},
            {"call", NotificationSettingsV::tr("Call")}};
}

// A user id as text, whether the record holds it as text or as a number.
QString idText(const Json& v) {
    if (v.is_string()) return json::toQString(v.get<std::string>());
    // An integer id is dumped as its decimal text, so 42 and "42" compare equal; any other kind
    // gives an empty string.
    if (v.is_number_integer() || v.is_number_unsigned()) return json::toQString(v.dump());
    return {};
}

QString fieldOf(const Json& entry, const char* key) {
    if (!entry.is_object()) return {};
    const auto it = entry.find(key);
    return it == entry.end() ? QString() : idText(*it);
}

// The record holds the user exactly once.
bool holdsUserOnce(const Json& record, const QString& uid) {
    // With an empty uid (no signed-in user) this always fails, so no form is shown.
    if (uid.isEmpty() || !record.is_object()) return false;
    const auto users = record.find("users");
    if (users == record.end() || !users->is_array()) return false;
    int found = 0;
    for (const Json& u : *users)
        if (fieldOf(u, "id") == uid) ++found;
    // Zero matches and two or more matches both fail, so a user listed twice gets the error text
    // instead of a form.
    return found == 1;
}

QString currentUid() {
    auto* auth = Registry::I().tryGet<Auth>();
    return auth && auth->currentUser() ? auth->currentUser()->id() : QString();
}

QCoro::Task<void> sent(QCoro::Task<Json> task) { co_await std::move(task); }

}  // namespace

NotificationSettingsV::NotificationSettingsV(QString mid, QWidget* parent)
    : QWidget(parent), _mid(std::move(mid)), _uid(currentUid()) {
    _build();
    // _build must come first, since _setLoading uses the scaffold that it creates.
    _setLoading(true);
    spawn(_load());
}

NotificationSettingsV::NotificationSettingsV(QString mid, QString uid, Json record, QWidget* parent)
    : QWidget(parent), _mid(std::move(mid)), _uid(std::move(uid)), _record(std::move(record)) {
    _build();
    if (_record->is_object() && _record->contains("notif") && (*_record)["notif"].is_array())
        _notifs = (*_record)["notif"];
    // _loading is set directly because no load runs; save() only acts while it is false.
    _loading = false;
    _show();
}

void NotificationSettingsV::_build() {
    setObjectName(QStringLiteral("NotificationSettingsV"));
    _scaffold = notifui::titledPage(this, tr("Notification Settings"), &_bodyLayout);
}

void NotificationSettingsV::_setLoading(bool on) {
    _loading = on;
    _scaffold->setLoading(on);
}

QCoro::Task<void> NotificationSettingsV::_load() {
    QPointer<NotificationSettingsV> self(this);
    try {
        QCoro::Task<Json> asking = Registry::I().get<RPC_Remote_Service>().v1_module_get(_mid);
        Json record = co_await std::move(asking);
        if (!self) co_return;
        LogA::i(QStringLiteral("{module}=") + json::dumpText(record));
        if (record.is_object() && record.contains("notif") && record["notif"].is_array())
            _notifs = record["notif"];
        _record = std::move(record);
    } catch (const std::exception& e) {
        if (!self) co_return;
        // On failure _record stays unset, so _show draws only the title, while loading still ends
        // and loaded is still emitted.
        AppNotice::error(Utils::generateErrorMessage(e), 15000);
    }
    _setLoading(false);
    _show();
    Q_EMIT loaded();
}

void NotificationSettingsV::_show() {
    // The old content is unparented so it leaves the layout at once, and every pointer into it is
    // reset before new content is made.
    if (_content) {
        _content->hide();
        _content->setParent(nullptr);
        _content->deleteLater();
    }
    _toggles.clear();
    _saveButton = nullptr;
    _error = nullptr;
    auto* content = new QWidget;
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    _bodyLayout->addWidget(content);
    _content = content;
    if (!_record) return;  // nothing loaded: the title alone
    if (!holdsUserOnce(*_record, _uid)) {
        // Without the user exactly once there is no sound form to show.
        _error = notifui::textLabel(tr("Error getting information"), content);
        _error->setObjectName(QStringLiteral("notif-legacy-error"));
        _error->setAlignment(Qt::AlignCenter);
        outer->addStretch(1);
        outer->addWidget(_error);
        outer->addStretch(2);
        return;
    }
    auto* scroll = new QScrollArea(content);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* column = new QWidget;
    auto* lay = new QVBoxLayout(column);
    lay->setContentsMargins(16, 12, 16, 24);
    lay->setSpacing(16);
    // Two event types times three methods give six toggles, stored in type-then-method order.
    for (const EventKind& kind : eventKinds()) {
        std::vector<QWidget*> rows;
        for (const Method& m : methods()) {
            bool on = false;
            for (const Json& entry : _notifs)
                if (fieldOf(entry, "uid") == _uid && fieldOf(entry, "ntype") == QLatin1String(m.ntype) &&
                    fieldOf(entry, "type") == QLatin1String(kind.type))
                    on = true;
            WToggle::Args args;
            args.initialValue = on;
            args.title = m.label;
            // Example: for uid 7, type SS_ALARM and method sms, the name is 7:SS_ALARM:sms;
            // toggle() and valuesToSend read this form back.
            const QString name = _uid + QLatin1Char(':') + QLatin1String(kind.type) + QLatin1Char(':') +
                                 QLatin1String(m.ntype);
            auto* toggle = new WToggle(name, args);
            toggle->setObjectName(QStringLiteral("notif-legacy-") + QLatin1String(kind.type) +
                                  QLatin1Char('-') + QLatin1String(m.ntype));
            _toggles.push_back(toggle);
            rows.push_back(toggle);
        }
        lay->addWidget(new WSection(kind.label, rows, std::nullopt, column));
    }
    _saveButton = new CEButton(
        tr("Save"), [this] { save(); }, column);
    _saveButton->setObjectName(QStringLiteral("notif-legacy-save"));
    lay->addWidget(_saveButton);
    lay->addStretch(1);
    scroll->setWidget(column);
    outer->addWidget(scroll);
}

WToggle* NotificationSettingsV::toggle(const QString& type, const QString& method) const {
    for (WToggle* t : _toggles)
        if (t->fieldName() == _uid + QLatin1Char(':') + type + QLatin1Char(':') + method) return t;
    return nullptr;
}

Json NotificationSettingsV::valuesToSend() const {
    Json values = Json::array();
    // Other users' entries pass through unchanged; every old entry of this user is dropped and
    // replaced by one entry per checked toggle.
    for (const Json& entry : _notifs)
        if (fieldOf(entry, "uid") != _uid) values.push_back(entry);
    for (const WToggle* t : _toggles) {
        if (!t->checked()) continue;
        const QStringList parts = t->fieldName().split(QLatin1Char(':'));
        if (parts.size() < 3) continue;
        // The user id may itself hold ":"; the type and the method are the last two parts.
        const QString method = parts.at(parts.size() - 1);
        const QString type = parts.at(parts.size() - 2);
        values.push_back(
            Json{{"uid", json::toStd(_uid)}, {"type", json::toStd(type)}, {"ntype", json::toStd(method)}});
    }
    return values;
}

void NotificationSettingsV::save() {
    // Does nothing while a load or save is running, or when no form is shown (the error text, or
    // nothing loaded).
    if (_loading || _toggles.empty()) return;
    spawn(_save());
}

QCoro::Task<void> NotificationSettingsV::_save() {
    QPointer<NotificationSettingsV> self(this);
    _setLoading(true);
    QStringList shown;
    for (const WToggle* t : _toggles)
        shown << t->fieldName() + QLatin1Char('=') +
                     (t->checked() ? QStringLiteral("true") : QStringLiteral("false"));
    LogA::i(QStringLiteral("v=") + shown.join(QStringLiteral(", ")));
    const Json values = valuesToSend();
    LogA::i(QStringLiteral("values = ") + json::dumpText(values));
    // An answer that comes after the account session ended shows nothing.
    const SessionBound session;
    bool saved = false;
    try {
        QCoro::Task<Json> sending =
            Registry::I().get<RPC_Remote_Service>().v1_module_notif_user_set(_mid, values);
        QCoro::Task<void> answered = sent(std::move(sending));
        QCoro::Task<void> waiting = awaitWithin(std::move(answered), std::chrono::milliseconds(kSaveLimitMs),
                                                QStringLiteral("Saving the notification settings"));
        co_await std::move(waiting);
        saved = true;
    } catch (const std::exception& e) {
        const QString text = Utils::generateErrorMessage(e);
        // The error is shown only if the screen still exists and its session is still current, but
        // it is always logged.
        if (self && session.current()) AppNotice::error(text, 15000);
        LogA::e(QStringLiteral("error ") + text);
    }
    // Once the screen is gone or the session has ended, loading is left on and saveFinished is not
    // emitted.
    if (!self || session.ended("notification settings save reply")) co_return;
    _setLoading(false);
    Q_EMIT saveFinished(saved);
    if (!saved) co_return;
    AppNotice::info(tr("Saved"));
    // Pops only when this screen is still the top of its navigator, so a reply that arrives after
    // the user has moved on pops nothing.
    if (AppNavigator* nav = AppNavigator::of(this); nav && nav->top() == this) nav->pop();
}
