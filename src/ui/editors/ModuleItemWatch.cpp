#include "editors/ModuleItemWatch.h"

#include <QVBoxLayout>
#include <QWidget>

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

Json orNull(const std::optional<int64_t>& v) { return v ? Json(*v) : Json(); }
Json orNull(const std::optional<QString>& v) { return v ? Json(json::toStd(*v)) : Json(); }

}  // namespace

DraftWatch::Lookup output(int64_t id) {
    return [id](const ModuleVM& m) -> std::optional<QString> {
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

QString sensorForm(const Json& item) { return json::dumpText(SensorCM1::fromMap(item).toMap()); }

OwnSave::OwnSave(DraftWatch::Lookup inner) : _state(std::make_shared<State>()) {
    _state->inner = std::move(inner);
}

DraftWatch::Lookup OwnSave::lookup() const {
    return [state = _state](const ModuleVM& m) -> std::optional<QString> {
        std::optional<QString> now = state->inner(m);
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
    ModuleVmPtr module = list ? list->findByMid(mid) : nullptr;
    if (!module) {
        auto bare = std::make_shared<ModuleVM>();
        bare->mid = mid;
        module = std::move(bare);
    }
    auto* hub = Registry::I().tryGet<WsHub>();
    _linkUp = hub ? hub->isLocalConnected(mid) : module->local_status == WSReconnectStatus::connected;
    _bar = new DraftWatch(
        *module, [state = _state](const ModuleVM&) { return state->latest; }, parent);
    connect(_bar, &DraftWatch::reloadRequested, this, [this] {
        if (_latest) Q_EMIT reloadRequested(*_latest);
    });
    if (list) connect(list, &ModuleListModel::modulesChanged, this, &LocalSettingsWatch::linkChanged);
    // The hub tells at once when the link drops or comes back; the list learns it only with its next
    // build, which waits for a packet.
    if (ConnectivityRevision* revision = hub ? hub->localConnectivityRevisionFor(mid) : nullptr)
        connect(revision, &ConnectivityRevision::changed, this, &LocalSettingsWatch::linkChanged);
}

LocalSettingsWatch::~LocalSettingsWatch() { *_alive = false; }

void LocalSettingsWatch::startFrom(const LConfigM& settings) {
    _latest = settings;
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
    const bool back = up && !_linkUp;
    _linkUp = up;
    if (back && _state->latest)
        spawn([](QCoro::Task<bool> reading) -> QCoro::Task<void> { co_await std::move(reading); }(reread()));
}

QCoro::Task<bool> LocalSettingsWatch::reread() {
    const std::shared_ptr<bool> alive = _alive;
    std::optional<LConfigM> read;
    try {
        QCoro::Task<LConfigM> reading =
            ModuleEditorKit::readLocalSettings(_mid, _label, std::chrono::milliseconds(5000));
        read = co_await std::move(reading);
    } catch (const std::exception& e) {
        LogA::i(QStringLiteral("local settings were not read again"), QString::fromUtf8(e.what()));
    }
    if (!*alive || !read) co_return false;
    compare(*read);
    co_return true;
}

void LocalSettingsWatch::compare(const LConfigM& read) {
    _latest = read;
    _state->latest = json::dumpText(_form(read));
    _bar->compareWith(nullptr);
}

QCoro::Task<bool> LocalSettingsWatch::allowSave(Unread unread) {
    const std::shared_ptr<bool> alive = _alive;
    if (!_state->latest) co_return true;
    const bool told = _bar->state() == DraftWatch::State::changed;
    QCoro::Task<bool> reading = reread();
    const bool read = co_await std::move(reading);
    if (!*alive) co_return false;
    if (!read) {
        if (unread == Unread::save) co_return true;
        Snackbars::error(tr("Error fetching data"));
        co_return false;
    }
    co_return told || _bar->state() != DraftWatch::State::changed;
}

QWidget* withBar(DraftWatch* watch, QWidget* body) {
    auto* box = new QWidget;
    auto* lay = new QVBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(watch);
    lay->addWidget(body, 1);
    return box;
}

}  // namespace module_watch
