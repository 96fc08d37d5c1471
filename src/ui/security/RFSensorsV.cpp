/*
 * Lists the security entries of one module, grouped as RF sensors, wired inputs and RF remotes
 * under a card of counts, and adds, edits and deletes them. The module pointer is kept current
 * through the module list model. Websocket pushes bring RF codes that both finish a pending add
 * and light matching cards for a while through `_recent` and `_recentTimer`. `_sync` decides which
 * of the parts built once in `_build` are visible, and `_syncList` keeps cards that still show the
 * same entry the same way. Every change runs through `_setConfig` and `_write`: in the module's
 * write turn, the whole list is rebuilt from the newest stored configuration, the change function
 * is applied, the list is sent, and an accepted reply is stored and published.
 */
#include "security/RFSensorsV.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "api/SessionBound.h"
#include "commands/CommandResult.h"
#include "commands/CommunicationService.h"
#include "commands/ConfigCopy.h"
#include "commands/ModuleWriteQueue.h"
#include "daos/DataDao.h"
#include "handlers/HandlerSupport.h"
#include "handlers/Handlers.h"
#include "home/ModuleListModel.h"
#include "link/JRPC.h"
#include "link/LocalActorAccessPolicy.h"
#include "link/WsHub.h"
#include "models/ConfigM.h"
#include "models/WSData.h"
#include "platform/Clock.h"
#include "ports/Dialogs.h"
#include "registry/Registry.h"
#include "rules/SecurityScreenRules.h"
#include "security/RFSensorEditV.h"
#include "security/SecuritySheets.h"
#include "security/SecurityWidgets.h"
#include "shell/AppNotice.h"
#include "shell/ShellUtils.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"

using securityui::muted;
using securityui::plainLabel;
using securityui::setTextColor;

namespace {

// Whether two entries are the same one: "rid" against "rid" when `a` has one, else "c" against "c".
bool sameIdentity(const SSSensor& a, const SSSensor& b) {
    // Not symmetric: when `a` has a rid, a `b` without one never matches; when `a` has none, only
    // the codes are compared, whatever `b`'s rid.
    if (a.rid) return b.rid == a.rid;
    return b.c == a.c;
}

// One column of the summary card: the kind's icon, the count and the label.
QWidget* summaryColumn(const SSSensorType& type, size_t count, QWidget* parent) {
    // The count label carries the object name "rf-summary-count" so `_buildList` can find it again
    // and update its text.
    auto* col = new QWidget(parent);
    auto* lay = new QVBoxLayout(col);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->setSpacing(2);
    lay->addWidget(new Glyph(securityui::kindIcon(type), 24, securityui::kindColor(type), col), 0,
                   Qt::AlignHCenter);
    auto* n = plainLabel(QString::number(count), col);
    n->setObjectName(QStringLiteral("rf-summary-count"));
    QFont f = n->font();
    f.setWeight(QFont::Bold);
    f.setPixelSize(22);
    n->setFont(f);
    n->setAlignment(Qt::AlignCenter);
    lay->addWidget(n);
    auto* l = plainLabel(type.toStringFa(), col);
    l->setAlignment(Qt::AlignCenter);
    Look::setTextColor(l, AppTheme::color(AppTheme::scheme().onSurfaceVariant));
    lay->addWidget(l);
    return col;
}

QFrame* verticalLine(QWidget* parent) {
    auto* d = new QFrame(parent);
    d->setFixedWidth(1);
    Look::setFill(d, AppTheme::color(AppTheme::scheme().outlineVariant));
    return d;
}

// This order fixes the index k shared by the summary counts, the sections, `_sectionCards` and
// `_shown`; the loops below count to 3 to match it.
const SSSensorType kKinds[] = {SSSensorType::RF, SSSensorType::Wired, SSSensorType::RF_Remote};

}  // namespace

// `_init` checks the module once; after that, `followModule` reports each new match or loss
// through `_follow`. Both connections are kept so the destructor can break them.
RFSensorsV::RFSensorsV(ModuleVmPtr module, QWidget* parent) : QWidget(parent), _module(std::move(module)) {
    _build();
    _init();
    if (auto* list = Registry::I().tryGet<ModuleListModel>())
        _listSub = list->followModule(this, _module ? _module->mid : QString(),
                                      [this](const ModuleVmPtr& found) { _follow(found); });
    if (auto* hub = Registry::I().tryGet<WsHub>())
        _wsDataSub = connect(hub, &WsHub::wsStream, this, &RFSensorsV::_handleWsData);
}

// The gallery picture subscribes to nothing and skips `_init`. Lit codes are stamped an hour ahead
// of now, so `_recent` keeps them and their cards stay lit; the timer is never started.
RFSensorsV::RFSensorsV(ModuleVmPtr module, const Preview& preview, QWidget* parent)
    : QWidget(parent), _module(std::move(module)) {
    _waiting = preview.waiting;
    _loadError = preview.loadError;
    for (int64_t code : preview.litCodes) _recent.add(code, Clock::nowMs() + 3600 * 1000);
    _build();
    _sync();
}

RFSensorsV::~RFSensorsV() {
    disconnect(_listSub);
    disconnect(_wsDataSub);
    // A pending add ends with nothing; it does not touch the screen any more.
    if (_codeWait) _codeWait->complete(std::nullopt);
}

void RFSensorsV::_build() {
    setObjectName(QStringLiteral("RFSensorsV"));
    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    _scaffold = new CScaffold(new CAppBar2(tr("Security Zones & Keyfobs")), body, this);
    _fab = securityui::floatingButton(tr("Add Sensor"), QStringLiteral("add"));
    _fab->setObjectName(QStringLiteral("rf-add-fab"));
    connect(_fab, &QPushButton::clicked, this, &RFSensorsV::startAdding);
    _scaffold->setFloatingActionButton(_fab);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_scaffold);
    // Single-shot: each arrival or expiry re-arms it for the next expiry only.
    _recentTimer.setSingleShot(true);
    connect(&_recentTimer, &QTimer::timeout, this, &RFSensorsV::_expireRecent);

    // Every part of the body is made once; the state only shows or hides them.
    _errorBox = new QWidget(body);
    auto* el = new QVBoxLayout(_errorBox);
    el->setContentsMargins(16, 16, 16, 16);
    el->addWidget(new RFConnectionErrorBanner([this] { retry(); }, _errorBox));
    el->addStretch(1);
    bodyLayout->addWidget(_errorBox, 1);
    _waitingBox = new QWidget(body);
    auto* wl = new QVBoxLayout(_waitingBox);
    wl->setContentsMargins(16, 12, 16, 4);
    wl->addWidget(new RFCodeWaitingBanner([this] { cancelWaiting(); }, _waitingBox));
    bodyLayout->addWidget(_waitingBox);
    // The floating button is hidden while the list is empty, so the empty state carries its own
    // add action.
    _emptyState = new RFSensorsEmptyState([this] { startAdding(); }, body);
    bodyLayout->addWidget(_emptyState, 1);
    bodyLayout->addWidget(_buildList(), 1);
}

// Empty when there is no module or it has no list; the vector is copied but the entries are shared
// pointers into the module's list.
std::vector<std::shared_ptr<SSSensor>> RFSensorsV::entries() const {
    if (!_module || !_module->sssensors) return {};
    return *_module->sssensors;
}

// Exactly one module with this mid must be listed; none or several set the load error. A null
// `_module` searches for an empty mid.
void RFSensorsV::_init() {
    const QString mid = _module ? _module->mid : QString();
    ModuleVmPtr found;
    int matches = 0;
    if (auto* list = Registry::I().tryGet<ModuleListModel>())
        for (const ModuleVmPtr& m : list->modules())
            if (m && m->mid == mid) {
                found = m;
                ++matches;
            }
    if (matches == 1) {
        _module = found;
        _loadError = false;
    } else {
        _loadError = true;
    }
    _sync();
}

// A loss keeps the last module pointer but shows the error box.
void RFSensorsV::_follow(const ModuleVmPtr& found) {
    if (found) _module = found;
    _loadError = !found;
    _sync();
}

std::vector<RFSensorCard*> RFSensorsV::cards() const {
    std::vector<RFSensorCard*> out;
    for (const std::vector<Shown>& section : _shown)
        for (const Shown& s : section)
            if (s.card) out.push_back(s.card);
    return out;
}

// A load error shows the error box only. The waiting banner shows independently of whether the
// list is empty. `_syncList` runs only while the list is visible, so hidden cards stay as they
// were; the button is raised to stay above the scroll area.
void RFSensorsV::_sync() {
    const std::vector<std::shared_ptr<SSSensor>> all =
        _loadError ? std::vector<std::shared_ptr<SSSensor>>{} : entries();
    _errorBox->setVisible(_loadError);
    _waitingBox->setVisible(!_loadError && _waiting);
    _emptyState->setVisible(!_loadError && all.empty());
    if (!_loadError && !all.empty()) _syncList(all);
    _scroll->setVisible(!_loadError && !all.empty());
    _fab->setVisible(!_loadError && !all.empty());
    _fab->raise();
    _scaffold->setLoading(_busy);
}

QWidget* RFSensorsV::_buildList() {
    _scroll = new QScrollArea;
    _scroll->setObjectName(QStringLiteral("rf-sensors-scroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(_scroll);
    auto* lay = new QVBoxLayout(list);
    lay->setContentsMargins(16, 12, 16, 12);
    lay->setSpacing(6);

    auto* summary = new QFrame(list);
    summary->setProperty("card", true);
    summary->setObjectName(QStringLiteral("rf-summary"));
    auto* sl = new QHBoxLayout(summary);
    sl->setContentsMargins(8, 12, 8, 12);
    // Three columns with a dividing line before the second and third; each count label is looked
    // up by name for later updates.
    for (int k = 0; k < 3; ++k) {
        if (k > 0) sl->addWidget(verticalLine(summary));
        QWidget* col = summaryColumn(kKinds[k], 0, summary);
        _summaryCounts[k] = col->findChild<QLabel*>(QStringLiteral("rf-summary-count"));
        sl->addWidget(col, 1);
    }
    lay->addWidget(summary);

    for (int k = 0; k < 3; ++k) {
        auto* section = new QWidget(list);
        auto* sv = new QVBoxLayout(section);
        sv->setContentsMargins(0, 0, 0, 0);
        sv->setSpacing(6);
        auto* header = new QWidget(section);
        auto* hl = new QHBoxLayout(header);
        hl->setContentsMargins(4, 14, 4, 2);
        hl->setSpacing(8);
        hl->addWidget(
            new Glyph(securityui::kindIcon(kKinds[k]), 20, securityui::kindColor(kKinds[k]), header));
        auto* title = plainLabel(kKinds[k].toStringFa(), header);
        QFont f = title->font();
        f.setWeight(QFont::Bold);
        title->setFont(f);
        hl->addWidget(title);
        _sectionCounts[k] = plainLabel(QString(), header);
        Look::setTextColor(_sectionCounts[k], securityui::kindColor(kKinds[k]));
        hl->addWidget(_sectionCounts[k]);
        hl->addStretch(1);
        sv->addWidget(header);
        _sectionCards[k] = new QVBoxLayout;
        _sectionCards[k]->setSpacing(6);
        sv->addLayout(_sectionCards[k]);
        // Hidden until `_syncList` finds entries of this kind.
        section->setVisible(false);
        _sections[k] = section;
        lay->addWidget(section);
    }
    // Room under the last card for the floating button.
    lay->addSpacing(88);
    lay->addStretch(1);
    _scroll->setWidget(list);
    _scroll->setVisible(false);
    return _scroll;
}

// Null entries and entries of other kinds are skipped per section; the summary and section headers
// get the same count.
void RFSensorsV::_syncList(const std::vector<std::shared_ptr<SSSensor>>& all) {
    for (int k = 0; k < 3; ++k) {
        std::vector<std::shared_ptr<SSSensor>> kind;
        for (const auto& e : all)
            if (e && e->type == kKinds[k]) kind.push_back(e);
        _summaryCounts[k]->setText(QString::number(kind.size()));
        _sectionCounts[k]->setText(QString::number(kind.size()));
        _sections[k]->setVisible(!kind.empty());

        // A card that shows the same entry the same way stays; only new or changed entries get one.
        std::vector<Shown>& was = _shown[k];
        std::vector<bool> taken(was.size(), false);
        std::vector<Shown> next;
        next.reserve(kind.size());
        const QWidget* focused = QApplication::focusWidget();
        QWidget* focusTo = nullptr;  // the new card of an entry whose old card had the focus
        for (const auto& e : kind) {
            // A card is lit only for a non-wired entry whose code is in `_recent`; `toMap` gives a
            // snapshot to compare with the card's last picture.
            Shown s{e->toMap(), e->type != SSSensorType::Wired && e->c && _recent.contains(*e->c), nullptr};
            // Takes the first unused old card with the same lit flag and an equal map; `taken`
            // matches duplicates one to one. A renamed entry gets a new card, and so does one that
            // only became lit.
            for (size_t i = 0; i < was.size() && !s.card; ++i)
                if (!taken[i] && was[i].card && was[i].lit == s.lit && was[i].entry == s.entry) {
                    taken[i] = true;
                    s.card = was[i].card;
                }
            if (!s.card) {
                s.card = new RFSensorCard(
                    *e, [this, e] { spawn(_onEditSensor(e)); }, [this, e] { spawn(_onDeleteSensor(e)); },
                    s.lit, _sections[k]);
                // Only an old card for the same map left unused, such as one whose lit flag
                // changed, hands its focus on; for example, a focused card that lights up passes
                // focus to its replacement.
                for (size_t i = 0; i < was.size(); ++i)
                    if (!taken[i] && was[i].card && was[i].entry == s.entry && focused &&
                        (was[i].card == focused || was[i].card->isAncestorOf(focused)))
                        focusTo = s.card;
            }
            next.push_back(std::move(s));
        }
        std::vector<QWidget*> gone;
        for (size_t i = 0; i < was.size(); ++i)
            if (!taken[i] && was[i].card) {
                _sectionCards[k]->removeWidget(was[i].card);
                gone.push_back(was[i].card);
            }
        // The cards stand in the entries' order; a card in its place is not moved.
        for (size_t i = 0; i < next.size(); ++i) {
            QWidget* card = next[i].card;
            if (_sectionCards[k]->indexOf(card) == static_cast<int>(i)) continue;
            _sectionCards[k]->removeWidget(card);
            _sectionCards[k]->insertWidget(static_cast<int>(i), card);
            card->show();
        }
        // The focus moves to the card made again for its entry before the old one goes, so that
        // it does not wander to another card and scroll the list there.
        if (focusTo) focusTo->setFocus(Qt::OtherFocusReason);
        for (QWidget* card : gone) {
            // After the current event: its delete button may be the one being clicked.
            card->hide();
            card->deleteLater();
        }
        // The new picture becomes the one the next sync compares against.
        was = std::move(next);
    }
}

// `pushedRfCode` decides whether the push carries an RF code for this module. A pending add takes
// the code once. The code is then recorded in `_recent` and the timer is set to the next expiry,
// at least 1 ms; an expiry 2500 ms away gives start(2500), an overdue one gives 1.
void RFSensorsV::_handleWsData(const WSData& data) {
    if (!_module) return;
    const std::optional<int64_t> code = SecurityScreenRules::pushedRfCode(data, *_module);
    if (!code) return;
    LogA::i(QStringLiteral("RF signal received for current device"));
    if (_codeWait && !_codeWait->isCompleted()) _codeWait->complete(code);
    _recent.add(*code, Clock::nowMs());
    if (const auto next = _recent.nextExpiry())
        _recentTimer.start(static_cast<int>(std::max<int64_t>(1, *next - Clock::nowMs())));
    _sync();
}

// Redraws only when something expired; the timer is re-armed whenever an expiry is still pending.
void RFSensorsV::_expireRecent() {
    const bool changed = _recent.expire(Clock::nowMs());
    if (const auto next = _recent.nextExpiry())
        _recentTimer.start(static_cast<int>(std::max<int64_t>(1, *next - Clock::nowMs())));
    if (changed) _sync();
}

void RFSensorsV::startAdding() { spawn(_onAddSensor()); }

// Completing with nullopt makes the waiting `_onAddSensor` return without adding.
void RFSensorsV::cancelWaiting() {
    _waiting = false;
    if (_codeWait) _codeWait->complete(std::nullopt);
    _codeWait.reset();
    _sync();
}

// Asks for the kind first. A wired entry uses the chosen input number as its code; the others wait
// for the next RF code pushed by the module.
QCoro::Task<void> RFSensorsV::_onAddSensor() {
    QPointer<RFSensorsV> self(this);
    QCoro::Task<std::optional<SSSensorType>> choosing = SensorTypeDialog::ask();
    const std::optional<SSSensorType> type = co_await std::move(choosing);
    if (!self || !type) co_return;
    int64_t code = 0;
    if (*type == SSSensorType::Wired) {
        QCoro::Task<std::optional<int>> picking = SelectWiredInputDialog::ask(_module);
        const std::optional<int> input = co_await std::move(picking);
        if (!self || !input) co_return;
        code = *input;
    } else {
        // A new add takes the wait over; the earlier one ends with nothing.
        if (_codeWait) _codeWait->complete(std::nullopt);
        auto wait = std::make_shared<Completer<std::optional<int64_t>>>();
        _codeWait = wait;
        _waiting = true;
        _sync();
        const std::optional<int64_t> got = co_await *wait;
        if (!self || !got) co_return;
        // Cleared only if no later add took the wait over in between.
        if (_codeWait == wait) _codeWait.reset();
        _waiting = false;
        _sync();
        code = *got;
    }
    // Checked against the module's current list; a duplicate is reported with the earlier name and
    // nothing is opened or sent.
    const std::vector<std::shared_ptr<SSSensor>> known = entries();
    if (const SSSensor* same = SecurityScreenRules::duplicateEntry(known, code, *type)) {
        QCoro::Task<void> telling = Utils::info(tr("This sensor was previously added with the name") +
                                                QLatin1Char(' ') + same->name.value_or(QString()));
        co_await std::move(telling);
        co_return;
    }
    // A new entry starts with siren on and chime and night mode off, before the user edits it.
    SSSensor fresh;
    fresh.c = code;
    fresh.type = *type;
    fresh.night_active = 0;
    fresh.siren_enabled = 1;
    fresh.chime_enabled = 0;
    QCoro::Task<std::optional<SSSensor>> editing = RFSensorEditV::edit(fresh, this);
    const std::optional<SSSensor> edited = co_await std::move(editing);
    LogA::i(QStringLiteral("RF sensor editor completed"));
    if (!self || !edited) co_return;
    // The entry is appended to the list read in the write turn, not to the list the screen shows.
    QCoro::Task<void> saving = _setConfig([added = *edited](Entries list) -> std::optional<Entries> {
        list.push_back(std::make_shared<SSSensor>(added));
        LogA::i(QStringLiteral("Adding RF security entry; total=") + QString::number(list.size()));
        return list;
    });
    co_await std::move(saving);
}

QCoro::Task<void> RFSensorsV::_onEditSensor(std::shared_ptr<SSSensor> entry) {
    QPointer<RFSensorsV> self(this);
    // The editor gets a copy, so leaving it without saving leaves the shared entry unchanged.
    QCoro::Task<std::optional<SSSensor>> editing = RFSensorEditV::edit(entry->copyWith(), this);
    const std::optional<SSSensor> edited = co_await std::move(editing);
    if (!self || !edited) co_return;
    // Looks the entry up again in the freshly read list; if it is gone, nullopt makes `_write`
    // send nothing.
    QCoro::Task<void> saving = _setConfig([changed = *edited](Entries list) -> std::optional<Entries> {
        auto at =
            std::find_if(list.begin(), list.end(), [&](const auto& e) { return sameIdentity(changed, *e); });
        if (at == list.end()) {
            Utils::snackbarError(tr("Sensor not found"));
            return std::nullopt;
        }
        *at = std::make_shared<SSSensor>(changed);
        LogA::i(QStringLiteral("Updating RF security entry; total=") + QString::number(list.size()));
        return list;
    });
    co_await std::move(saving);
}

QCoro::Task<void> RFSensorsV::_onDeleteSensor(std::shared_ptr<SSSensor> entry) {
    QPointer<RFSensorsV> self(this);
    ConfirmArgs args;
    args.destructive = true;
    QCoro::Task<std::optional<bool>> asking = dConfirmation(tr("Delete sensor?"), args);
    const std::optional<bool> answer = co_await std::move(asking);
    // Both a dismissed dialog (nullopt) and a "no" stop here.
    if (!self || answer != true) co_return;
    // A new list: the card stays until the module's reply brings the list back.
    QCoro::Task<void> saving = _setConfig([removed = *entry](Entries list) -> std::optional<Entries> {
        std::erase_if(list, [&](const auto& e) { return sameIdentity(removed, *e); });
        LogA::i(QStringLiteral("Removing RF security entry; total=") + QString::number(list.size()));
        return list;
    });
    co_await std::move(saving);
}

// `end` clears the busy state and emits `saveFinished`, both on a normal end and on an exception
// before it is rethrown; its QPointer skips all of this if the screen is gone.
QCoro::Task<void> RFSensorsV::_setConfig(std::function<std::optional<Entries>(Entries)> change) {
    QPointer<RFSensorsV> self(this);
    _busy = true;
    _scaffold->setLoading(true);
    const auto end = [self] {
        if (!self) return;
        self->_busy = false;
        self->_scaffold->setLoading(false);
        Q_EMIT self->saveFinished();
    };
    try {
        // `_module` is passed by value, so `_write` keeps its module even if this screen changes
        // or closes.
        QCoro::Task<void> writing = _write(_module, std::move(change));
        co_await std::move(writing);
    } catch (...) {
        end();
        throw;
    }
    end();
}

QCoro::Task<void> RFSensorsV::_write(ModuleVmPtr module,
                                     std::function<std::optional<Entries>(Entries)> change) {
    // The save is the change the user made, for this module, in this account session: it goes out
    // even when the screen closes while it waits for its turn.
    const SessionBound session;
    // Copied before the first await; each later step uses this mid.
    const QString mid = module->mid;
    // The whole list goes out, so it is made in the module's write turn from the newest copy of the
    // configuration: as the writes before this one left it.
    const ModuleWriteQueue::Turn turn = co_await Registry::I().get<ModuleWriteQueue>().turn(mid);
    // Forgotten meanwhile: nothing goes out, nothing of it is stored again.
    const auto forgotten = [&turn] {
        if (!turn.forgotten()) return false;
        ModuleWriteQueue::tellForgotten();
        return true;
    };
    // The session and the turn are checked again after every await that could outlive them.
    if (session.ended("RF sensor save") || forgotten()) co_return;
    QCoro::Task<std::optional<ConfigM>> reading = configcopy::readStored(mid, module->api_version);
    const std::optional<ConfigM> stored = co_await std::move(reading);
    if (session.ended("RF sensor save") || forgotten()) co_return;
    // With no stored configuration the change starts from an empty list, and `wrote` is skipped
    // further on.
    const ConfigM from = stored ? configcopy::newest(mid, *stored) : ConfigM();
    Entries current;
    // Deep copies, so the change can edit entries without touching ones the screen still shows.
    for (const auto& e : from.sssensors.value_or(Entries{}))
        if (e) current.push_back(std::make_shared<SSSensor>(e->copyWith()));
    const std::optional<Entries> list = change(std::move(current));
    // A change that returns nullopt means nothing is sent.
    if (!list) co_return;
    const bool localOk = module->local_status == WSReconnectStatus::connected;
    // Without the local road the relay would drop a list holding an entry without "rid", and the
    // change would be lost without a word.
    if (!localOk && SecurityScreenRules::needsLocalRoad(*list)) {
        Snackbars::error(RFConnectionErrorBanner::tr(
            "Module connection error. Make sure you're connected to the same WiFi network as the module."));
        co_return;
    }
    // Only the sssensors part is set in the configuration that goes out.
    ConfigM config;
    config.sssensors = *list;
    SendOptions options;
    options.mid = mid;
    QCoro::Task<CommandResult> sending = CommunicationService::sendReported(
        JRPC::config_set(config, false), localOk, true, module->ip, options);
    const CommandResult sent = co_await std::move(sending);
    LogA::i(QStringLiteral("RF security settings updated"));
    // A reply for an account session that has ended belongs to nobody here.
    if (session.ended("RF sensor save reply") || forgotten()) co_return;
    const std::optional<Json>& reply = sent.reply;
    if (!reply) {
        // One notice for the failure: nothing after the command path's own, else the cause it
        // named, else this screen's.
        if (const auto shown = sent.report.noticeText(tr("Connection error"))) Snackbars::error(*shown);
        co_return;
    }
    if (!Handlers::_rpc_result_ok(reply)) {
        // A reply without a list (a refusal, the local time-out answer) changes nothing and is
        // not told: the screen keeps showing the module's list as it was.
        LogA::w(QStringLiteral("[RFSensorsV] the module did not take the list"));
        co_return;
    }
    // The module took the list: the next whole write builds from its configuration with it.
    const ConfigM next = from.copyWith(config);
    // Recorded only when a stored copy existed to build from.
    if (stored) configcopy::wrote(mid, from, next, session);
    // The reply's params are stored only if they name no mid or the same module after normalizing;
    // a record without a mid gets this one, and without "t" gets "config".
    if (const auto params = reply->find("params"); params != reply->end() && params->is_object()) {
        Json record = *params;
        const QString named = record.contains("mid") && record["mid"].is_string()
                                  ? json::toQString(record["mid"].get<std::string>())
                                  : QString();
        if (!named.isEmpty() && normalizeAccountModuleId(named) != normalizeAccountModuleId(mid)) {
            LogA::w(QStringLiteral("[RFSensorsV] reply names another module; not stored"));
        } else {
            record["mid"] = json::toStd(mid);
            if (!record.contains("t")) record["t"] = "config";
            // The module answered the configuration it holds now.
            if (const std::optional<ConfigM> answered = ConfigM::fromMap2(record))
                configcopy::shown(mid, *answered);
            // The record is stored and the module list rebuilt, checking the session after each
            // await.
            QCoro::Task<QString> storing = Registry::I().get<DataDao>().set(std::move(record));
            co_await std::move(storing);
            if (session.ended("RF sensor save reply")) co_return;
            QCoro::Task<bool> publishing = Registry::I().get<ModuleListModel>().rebuildAndRefresh();
            co_await std::move(publishing);
            if (session.ended("RF sensor save reply")) co_return;
        }
    }
    // Reached whenever the module took the list, even when the reply had no params or named
    // another module.
    handlers::toastShort(handlers::text(QT_TRANSLATE_NOOP("Handlers", "Saved")));
}
