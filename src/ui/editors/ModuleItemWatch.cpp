/*
 * Provides the lookups that let item editors notice changes to a module's stored item, and the
 * flow that saves a module's local settings. Each Lookup renders one item of a ModuleVM as JSON
 * text, or nullopt when it is gone, for a DraftWatch to compare. OwnSave wraps a lookup so that
 * the page's own pending save reads as current until the module shows it. LocalSettingsWatch feeds
 * a DraftWatch from settings read over the local link, reads them again when the link comes back
 * and decides whether a save may go ahead. saveLocalSettings waits for the module's write turn,
 * reads the settings again, builds and sends the new ones and records what was written.
 */
#include "editors/ModuleItemWatch.h"

#include <QVBoxLayout>
#include <QWidget>

#include "commands/LocalSettingsCopy.h"
#include "commands/ModuleWriteQueue.h"
#include "editors/module/ModuleEditorKit.h"
#include "home/ModuleListModel.h"
#include "link/LocalLinkState.h"
#include "link/WsHub.h"
#include "models/SensorCM1.h"
#include "registry/Registry.h"
#include "schedules/DraftLookup.h"
#include "shell/AppNotice.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace module_watch {

namespace {

// Absent values become JSON null, so a field that disappears changes the rendered text just as a
// changed value does.
Json orNull(const std::optional<int64_t>& v) { return v ? Json(*v) : Json(); }
Json orNull(const std::optional<QString>& v) { return v ? Json(json::toStd(*v)) : Json(); }

}  // namespace

DraftWatch::Lookup output(int64_t id) {
    return [id](const ModuleVM& m) -> std::optional<QString> {
        // douts is checked first, so a module without an output list reports the output as gone.
        if (const ModuleDOut* out = m.douts ? m.getSwichById(id) : nullptr)
            return json::dumpText(Json{{"n", orNull(out->name)},
                                       {"ic", orNull(out->icon)},
                                       {"inv", orNull(out->inverted)},
                                       {"ss", orNull(out->ss)},
                                       {"hd", orNull(out->hd)},
                                       {"ul", orNull(out->ul)}});
        return std::nullopt;
    };
}

DraftWatch::Lookup input(int64_t id) {
    return [id](const ModuleVM& m) -> std::optional<QString> {
        // The type is written as its code, or as null when the module did not report one.
        if (const ModuleDIn* in = m.getDinById(id))
            return json::dumpText(Json{{"n", orNull(in->name)},
                                       {"ic", orNull(in->icon)},
                                       {"t", in->type ? Json(in->type->code()) : Json()},
                                       {"o", orNull(in->boundOutputId)},
                                       {"inv", orNull(in->inverted)},
                                       {"it", orNull(in->inching_time_s)}});
        return std::nullopt;
    };
}

DraftWatch::Lookup sensor(int64_t id) {
    // A sensor's editor follows the first sensor with its id.
    return [id](const ModuleVM& m) -> std::optional<QString> {
        if (const SensorCM1* item =
                draft_lookup::find(m, &ModuleVM::sensor_configs, &SensorCM1::id, std::optional<int64_t>(id)))
            return json::dumpText(item->toMap());
        return std::nullopt;
    };
}

// Passes the JSON through SensorCM1 so it renders just as the sensor lookup does and the two texts
// can be compared.
QString sensorForm(const Json& item) { return json::dumpText(SensorCM1::fromMap(item).toMap()); }

// The state is shared with every lookup made from this object, so expect also affects lookups
// handed out earlier.
OwnSave::OwnSave(DraftWatch::Lookup inner) : _state(std::make_shared<State>()) {
    _state->inner = std::move(inner);
}

DraftWatch::Lookup OwnSave::lookup() const {
    return [state = _state](const ModuleVM& m) -> std::optional<QString> {
        std::optional<QString> now = state->inner(m);
        // While a save is pending, its form is returned until the module reports exactly that
        // form; then pending is cleared and the live form returned. Pending A with the module at B
        // returns A; once the module shows A, A is returned and pending is dropped.
        if (state->pending) {
            if (now != state->pending) return state->pending;
            state->pending.reset();
        }
        return now;
    };
}

void OwnSave::expect(const QString& form) { _state->pending = form; }

LocalSettingsWatch::LocalSettingsWatch(const QString& mid, const QString& label, Form form, QWidget* parent)
    : QObject(parent), _mid(mid), _label(label), _form(std::move(form)) {
    auto* list = Registry::I().tryGet<ModuleListModel>();
    // Without a listed module, a bare ModuleVM carrying only the mid is made, so the DraftWatch
    // always gets a module.
    ModuleVmPtr module = list ? list->findByMid(mid) : nullptr;
    if (!module) {
        auto bare = std::make_shared<ModuleVM>();
        bare->mid = mid;
        module = std::move(bare);
    }
    auto* hub = Registry::I().tryGet<WsHub>();
    // The hub's state is preferred; without a hub, the module's local_status decides.
    _linkUp = hub ? hub->isLocalConnected(mid) : module->local_status == WSReconnectStatus::connected;
    _bar = new DraftWatch(
        *module, [state = _state](const ModuleVM&) { return state->latest; }, parent);
    connect(_bar, &DraftWatch::reloadRequested, this, [this] {
        // Nothing is emitted before any settings were read.
        if (_latest) Q_EMIT reloadRequested(*_latest);
    });
    if (list) connect(list, &ModuleListModel::modulesChanged, this, &LocalSettingsWatch::linkChanged);
    // The hub tells at once when the link drops or comes back; the list learns it only with its next
    // build, which waits for a packet.
    if (ConnectivityRevision* revision = hub ? hub->localConnectivityRevisionFor(mid) : nullptr)
        connect(revision, &ConnectivityRevision::changed, this, &LocalSettingsWatch::linkChanged);
}

LocalSettingsWatch::~LocalSettingsWatch() { *_alive = false; }

namespace {

QCoro::Task<std::optional<LConfigM>> readAgain(QString mid, QString label) {
    try {
        QCoro::Task<LConfigM> reading =
            ModuleEditorKit::readLocalSettings(mid, label, std::chrono::milliseconds(5000));
        co_return co_await std::move(reading);
    } catch (const std::exception& e) {
        LogA::i(QStringLiteral("local settings were not read again"), QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

}  // namespace

// Must run before compare can rebase, because it records the base form that the draft started
// from; the bar is rebased on the new text.
void LocalSettingsWatch::startFrom(const LConfigM& settings) {
    _latest = settings;
    _baseForm = localcopy::form(settings);
    _state->latest = json::dumpText(_form(settings));
    _bar->rebase();
}

void LocalSettingsWatch::linkChanged() {
    bool up = false;
    if (auto* hub = Registry::I().tryGet<WsHub>()) {
        up = hub->isLocalConnected(_mid);
    } else {
        auto* list = Registry::I().tryGet<ModuleListModel>();
        const ModuleVmPtr listed = list ? list->findByMid(_mid) : nullptr;
        up = listed && listed->local_status == WSReconnectStatus::connected;
    }
    // Only a change from down to up rereads, and only once settings have been given.
    const bool back = up && !_linkUp;
    _linkUp = up;
    if (back && _state->latest)
        spawn([](QCoro::Task<bool> reading) -> QCoro::Task<void> { co_await std::move(reading); }(reread()));
}

QCoro::Task<bool> LocalSettingsWatch::reread() {
    const std::shared_ptr<bool> alive = _alive;
    const SessionBound session;
    QCoro::Task<std::optional<LConfigM>> reading = readAgain(_mid, _label);
    const std::optional<LConfigM> read = co_await std::move(reading);
    // The result is dropped when the watch was destroyed, the read failed or the session ended
    // meanwhile.
    if (!*alive || !read || session.ended("local settings read")) co_return false;
    compare(*read);
    co_return true;
}

void LocalSettingsWatch::compare(const LConfigM& read) {
    const ModuleWriteQueue::Copy newest = localcopy::newest(_mid, read);
    _latest = localcopy::toEdit(newest, read);
    _state->latest = json::dumpText(_form(*_latest));
    // Needs a base form that differs from the newest one, with every difference coming from this
    // program's own writes.
    if (_baseForm && *_baseForm != newest.form && localcopy::onlyOwnWrites(_mid, *_baseForm, newest.form)) {
        // Only this program's writes changed them since the draft started: no change made on the
        // module. The draft starts from them now; what the user typed stays.
        _baseForm = newest.form;
        _bar->rebase();
        Q_EMIT rebased(*_latest);
        return;
    }
    // Otherwise the bar compares again, its lookup now returning the newly read settings.
    _bar->compareWith(nullptr);
}

bool LocalSettingsWatch::allowSave(const LConfigM& read) {
    // Without settings read at the start there is nothing to compare, so the save goes ahead.
    if (!_state->latest) return true;
    const bool told = _bar->state() == DraftWatch::State::changed;
    compare(read);
    // The save is held back only when this read newly shows a change; if the bar already showed
    // one, the user has been told and may save over it.
    return told || _bar->state() != DraftWatch::State::changed;
}

QCoro::Task<LocalSettingsSaved> saveLocalSettings(LocalSettingsSave save, SessionBound session) {
    using End = LocalSettingsSaved::End;
    // After the writes asked for before, whatever became of the page meanwhile.
    const ModuleWriteQueue::Turn turn = co_await Registry::I().get<ModuleWriteQueue>().turn(save.mid);
    // An ended session stops the save before anything is read or sent.
    if (session.ended("local settings save turn")) co_return LocalSettingsSaved{End::ended, {}};
    if (turn.forgotten()) {
        ModuleWriteQueue::tellForgotten();
        co_return LocalSettingsSaved{End::forgotten, {}};
    }
    // Settings are read again inside the turn, so the new ones are built on what the module holds
    // after earlier writes.
    QCoro::Task<std::optional<LConfigM>> reading = readAgain(save.mid, save.label);
    const std::optional<LConfigM> read = co_await std::move(reading);
    if (session.ended("local settings read before a save")) co_return LocalSettingsSaved{End::ended, {}};
    std::optional<ModuleWriteQueue::Copy> from;
    if (read) {
        from = localcopy::newest(save.mid, *read);
        if (save.watch && !save.watch->allowSave(*read)) co_return LocalSettingsSaved{End::stopped, {}};
    } else if (save.unread == LocalSettingsWatch::Unread::stop) {
        Snackbars::error(LocalSettingsWatch::tr("Error fetching data"));
        co_return LocalSettingsSaved{End::unread, {}};
    }
    const std::optional<LConfigM> next =
        save.build(from ? std::optional<LConfigM>(localcopy::settingsOf(*from)) : std::nullopt);
    // A build that returns nothing ends the save without sending.
    if (!next) co_return LocalSettingsSaved{End::refused, {}};
    // The bar shows saving only for the time of the send.
    if (save.watch) save.watch->bar()->setSaving(true);
    QCoro::Task<bool> sending = save.send(*next);
    const bool sent = co_await std::move(sending);
    if (save.watch) save.watch->bar()->setSaving(false);
    if (session.ended("local settings save reply")) co_return LocalSettingsSaved{End::ended, {}};
    // The turn is checked again after the send, since it can be forgotten while the reply is
    // awaited.
    if (turn.forgotten()) {
        ModuleWriteQueue::tellForgotten();
        co_return LocalSettingsSaved{End::forgotten, {}};
    }
    if (!sent) co_return LocalSettingsSaved{End::failed, {}};
    // With the settings read before, the result is those settings overlaid with the sent ones;
    // without them, only the sent keys are recorded and returned.
    if (from) {
        localcopy::wrote(save.mid, *from, *next, session);
        co_return LocalSettingsSaved{End::saved, localcopy::over(localcopy::settingsOf(*from), *next)};
    }
    localcopy::wroteKeys(save.mid, *next, session);
    co_return LocalSettingsSaved{End::saved, *next};
}

QWidget* withBar(DraftWatch* watch, QWidget* body) {
    auto* box = new QWidget;
    auto* lay = new QVBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    // The bar sits above the body, which takes all the extra height (stretch 1).
    lay->addWidget(watch);
    lay->addWidget(body, 1);
    return box;
}

}  // namespace module_watch
