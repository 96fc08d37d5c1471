/*
 * Implements the dialog that asks for an RF code's code, name and device, and the screen that
 * keeps a module's library of saved RF codes. RFCodeDialog::ask shows the dialog over the
 * navigator's host and yields the typed values, or nothing on cancel. RFSignalsV loads the list
 * with one request, records each code the module pushes as the last capture, and lets the user
 * save that capture, rename an entry or delete one. Each action runs as a spawned coroutine that
 * re-checks `self` and the session after every await before it touches the screen. Each action
 * ends by emitting actionFinished.
 */
#include "security/RFSignalsV.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

#include "api/SessionBound.h"
#include "dialogs/DialogKit.h"
#include "link/JRPC.h"
#include "link/WsHub.h"
#include "models/WSData.h"
#include "platform/Clock.h"
#include "ports/Dialogs.h"
#include "registry/Registry.h"
#include "rules/SecurityScreenRules.h"
#include "security/SecurityWidgets.h"
#include "shell/AppNotice.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "utils/NumberReader.h"
#include "wids/AppNavigator.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"

using securityui::muted;
using securityui::plainLabel;
using securityui::setTextColor;

namespace {

// The same entry: the same "rid" when the entry has one, else the same "c".
bool sameEntry(const RFCodeM& a, const RFCodeM& b) {
    // An entry with a "rid" matches only another with that same "rid", so it never matches an
    // entry that has none. Without one, the codes decide, and two entries without a code would
    // also match, which is why the delete path first refuses an entry with neither.
    if (a.rid) return b.rid == a.rid;
    return b.code == a.code;
}

QLineEdit* field(const QString& text, QWidget* parent) {
    auto* f = new QLineEdit(text, parent);
    return f;
}

}  // namespace

// --- RFCodeDialog --------------------------------------------------------------------------------

RFCodeDialog::RFCodeDialog(QWidget* host, std::optional<int64_t> code, const QString& name,
                           const QString& device, bool allowMissingCode)
    : OverlayDialog(host, Placement::centre), _allowMissing(allowMissingCode) {
    setObjectName(QStringLiteral("RFCodeDialog"));
    auto* lay = panelLayout();
    lay->setContentsMargins(24, 20, 24, 20);
    lay->setSpacing(8);
    auto* t = plainLabel(RFSignalsV::tr("RF Code"), panel());
    t->setProperty("role", QStringLiteral("dialogTitle"));
    lay->addWidget(t);
    // The code field is left out only when no code is given and a missing code is allowed. `_code`
    // then stays null, and the save handler sends no code.
    if (code || !allowMissingCode) {
        lay->addWidget(plainLabel(RFSignalsV::tr("Code"), panel()));
        _code = field(code ? QString::number(*code) : QString(), panel());
        _code->setObjectName(QStringLiteral("rf-code-field"));
        _code->setLayoutDirection(Qt::LeftToRight);
        _code->setInputMethodHints(Qt::ImhDigitsOnly);
        // At most 18 digits: the largest, 999,999,999,999,999,999, is below the int64 limit of
        // about 9.22e18, so no typed value exceeds the range of the int64 code.
        _code->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9۰-۹٠-٩]{0,18}")), _code));
        // A given code is shown but cannot be edited, so only the name and device can change for
        // an existing code.
        _code->setReadOnly(code.has_value());
        lay->addWidget(_code);
    }
    lay->addWidget(plainLabel(RFSignalsV::tr("Name"), panel()));
    _name = field(name, panel());
    _name->setObjectName(QStringLiteral("rf-name-field"));
    lay->addWidget(_name);
    lay->addWidget(plainLabel(RFSignalsV::tr("Device"), panel()));
    _device = field(device, panel());
    _device->setObjectName(QStringLiteral("rf-device-field"));
    lay->addWidget(_device);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = DialogKit::button(RFSignalsV::tr("Cancel"), DialogKit::ButtonKind::text, {}, panel());
    _save = DialogKit::button(RFSignalsV::tr("Save"), DialogKit::ButtonKind::filled, {}, panel());
    _save->setObjectName(QStringLiteral("rf-dialog-save"));
    buttons->addWidget(cancel);
    buttons->addWidget(_save);
    lay->addSpacing(8);
    lay->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &RFCodeDialog::dismiss);
    // The result is written before finish() so that the value is in place when the dialog ends; a
    // failed check returns early and leaves the dialog open.
    connect(_save, &QPushButton::clicked, this, [this] {
        std::optional<int64_t> typed;
        if (_code) typed = NumberReader::readInteger(_code->text());
        // A required code must read as a positive integer: an empty field or "0" shows the error.
        // When a missing code is allowed, any reading passes, including none.
        if (!_allowMissing && !(typed && *typed > 0)) {
            AppNotice::error(RFSignalsV::tr("RF code is required"));
            return;
        }
        *_result = RFEditValues{typed, _name->text().trimmed(), _device->text().trimmed()};
        finish();
    });
}

QCoro::Task<std::optional<RFEditValues>> RFCodeDialog::ask(std::optional<int64_t> code, QString name,
                                                           QString device, bool allowMissingCode) {
    // Without a host nothing is shown, and the caller gets the same empty result as a cancel.
    QWidget* host = NavContext::host();
    if (!host) co_return std::nullopt;
    auto* d = new RFCodeDialog(host, code, name, device, allowMissingCode);
    co_return co_await runOverlay<RFEditValues>(d, d->result());
}

// --- RFSignalsV ----------------------------------------------------------------------------------

RFSignalsV::RFSignalsV(ModuleVmPtr module, QWidget* parent) : CodeLibraryPage(std::move(module), parent) {
    // Live order: build the frame, start the refresh timer, show the initial state, then start
    // loading the list in the background.
    _build(true);
    _refreshTimer.start();
    _rebuild();
    spawn(_load());
}

// A gallery picture: its state comes from the preview before the body is built. The timer is never
// started and nothing is loaded, so the picture does not change.
RFSignalsV::RFSignalsV(ModuleVmPtr module, const Preview& preview, QWidget* parent)
    : CodeLibraryPage(std::move(module), parent) {
    _entries = preview.entries;
    _unsupported = preview.unsupported;
    _error = preview.error;
    _lastCode = preview.lastCode;
    _lastCodeTime = preview.lastCodeTime;
    _build(false);
    _rebuild();
}

// Stopping the subscriptions and the timer first keeps pushed data and timeouts from reaching a
// screen being destroyed.
RFSignalsV::~RFSignalsV() {
    stopFollowing();
    _refreshTimer.stop();
}

void RFSignalsV::_build(bool live) {
    buildFrame(QStringLiteral("RFSignalsV"), tr("RF Signals"), {}, live);
    _refreshTimer.setInterval(kRefreshMs);
    // Only a capture with a receipt time has a "received" label whose age changes, so the body is
    // redrawn on each tick just then.
    connect(&_refreshTimer, &QTimer::timeout, this, [this] {
        if (_lastCodeTime) _rebuild();
    });
}

// Returns the first saved entry whose code equals the last capture, or nothing when no code was
// received or it is not saved yet. Entries without a code never match.
std::optional<RFCodeM> RFSignalsV::savedLastCode() const {
    if (!_lastCode) return std::nullopt;
    for (const RFCodeM& e : _entries)
        if (e.code == _lastCode) return e;
    return std::nullopt;
}

// For example, a capture received 42 seconds ago passes 42; with no receipt time the seconds stay
// empty.
QString RFSignalsV::receivedText() const {
    std::optional<int64_t> seconds;
    if (_lastCodeTime) seconds = _lastCodeTime->secsTo(Clock::now());
    return SecurityScreenRules::receivedLabel(_lastCode.has_value(), seconds);
}

void RFSignalsV::fillBody(QWidget* content) {
    // The old button belongs to the body being replaced, so the pointer is cleared before the new
    // body is built.
    _saveLast = nullptr;
    const M3Scheme& s = AppTheme::scheme();
    auto* lay = new QVBoxLayout(content);
    lay->setContentsMargins(0, 0, 0, 0);
    // An unsupported receiver takes precedence over a load error, and either message replaces the
    // whole list.
    if (_unsupported || _error) {
        auto* text = plainLabel(_unsupported ? tr("RF receiver is not configured") : *_error, content);
        text->setObjectName(QStringLiteral("rf-signals-message"));
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        text->setContentsMargins(24, 24, 24, 24);
        lay->addWidget(text, 1);
    } else {
        QVBoxLayout* ll = addScrollingColumn(lay, content);
        QWidget* list = ll->parentWidget();

        const LastPanel last =
            lastPanel(QStringLiteral("rf-last-panel"), tr("Last RF"), {16, 14, 12, 14}, list);
        QFrame* panel = last.frame;
        QHBoxLayout* pl = last.row;
        QVBoxLayout* texts = last.texts;
        auto* code = plainLabel(_lastCode ? QString::number(*_lastCode) : tr("No capture"), panel);
        code->setObjectName(QStringLiteral("rf-last-code"));
        QFont big = code->font();
        big.setPixelSize(26);
        big.setWeight(QFont::Bold);
        code->setFont(big);
        texts->addWidget(code);
        auto* when = plainLabel(receivedText(), panel);
        when->setObjectName(QStringLiteral("rf-last-received"));
        setTextColor(when, muted());
        texts->addWidget(when);
        const std::optional<RFCodeM> saved = savedLastCode();
        if (saved) {
            auto* as = plainLabel(tr("Saved as ") + saved->displayName(), panel);
            as->setObjectName(QStringLiteral("rf-last-saved-as"));
            texts->addWidget(as);
        }
        // Once the capture is saved the button reads "Saved" and is disabled. It is enabled only
        // for a capture not yet saved, the same condition `_onSaveLast` checks.
        _saveLast = saved ? DialogKit::button(tr("Saved"), DialogKit::ButtonKind::filled,
                                              QStringLiteral("check"), panel)
                          : DialogKit::button(tr("Save last"), DialogKit::ButtonKind::filled,
                                              QStringLiteral("save"), panel);
        _saveLast->setObjectName(QStringLiteral("rf-save-last"));
        _saveLast->setEnabled(_lastCode.has_value() && !saved);
        connect(_saveLast, &QPushButton::clicked, this, &RFSignalsV::saveLast);
        pl->addWidget(_saveLast, 0, Qt::AlignVCenter);
        ll->addWidget(panel);

        if (_entries.empty()) {
            auto* none = plainLabel(tr("No RF codes saved. Receive a code and save it."), list);
            none->setObjectName(QStringLiteral("rf-signals-empty"));
            none->setAlignment(Qt::AlignCenter);
            none->setWordWrap(true);
            none->setContentsMargins(16, 32, 16, 16);
            setTextColor(none, muted());
            ll->addWidget(none);
        }
        for (const RFCodeM& e : _entries) {
            auto* card = new QFrame(list);
            card->setObjectName(QStringLiteral("rf-signal-card"));
            // A card is lit only when the highlighted code is set and equals its own, so entries
            // without a code are never lit.
            const bool lit = _highlight && e.code == _highlight;
            card->setProperty("highlighted", lit);  // drawn by the application style sheet
            auto* cl = new QHBoxLayout(card);
            cl->setContentsMargins(14, 10, 6, 10);
            cl->setSpacing(10);
            cl->addWidget(
                new IconTile(QStringLiteral("settings_remote"), AppTheme::color(s.primary), 40, card), 0,
                Qt::AlignVCenter);
            auto* ct = new QVBoxLayout;
            ct->setSpacing(2);
            auto* name = plainLabel(e.displayName(), card);
            name->setObjectName(QStringLiteral("rf-signal-name"));
            QFont f = name->font();
            f.setWeight(QFont::DemiBold);
            name->setFont(f);
            ct->addWidget(name);
            QStringList detail;
            // For example, device "Gate" and code 1234 give "Gate - Code 1234"; with neither, the
            // detail label is empty.
            const QString device = e.device.value_or(QString()).trimmed();
            if (!device.isEmpty()) detail << device;
            if (e.code) detail << tr("Code ") + QString::number(*e.code);
            auto* d = plainLabel(detail.join(QStringLiteral(" - ")), card);
            d->setObjectName(QStringLiteral("rf-signal-detail"));
            setTextColor(d, muted());
            ct->addWidget(d);
            cl->addLayout(ct, 1);
            auto* edit = new GlyphButton(QStringLiteral("edit"), tr("Edit"), 40, 22, card);
            edit->setObjectName(QStringLiteral("rf-signal-edit"));
            // The entry is captured by value, so the click acts on the entry as it was shown, even
            // after the list has been reloaded.
            connect(edit, &QAbstractButton::clicked, this, [this, e] { rename(e); });
            auto* del = new GlyphButton(QStringLiteral("delete"), tr("Delete"), 40, 22, card);
            del->setObjectName(QStringLiteral("rf-signal-delete"));
            connect(del, &QAbstractButton::clicked, this, [this, e] { remove(e); });
            cl->addWidget(edit, 0, Qt::AlignVCenter);
            cl->addWidget(del, 0, Qt::AlignVCenter);
            ll->addWidget(card);
        }
        ll->addStretch(1);
    }
}

// Each control starts its coroutine and returns at once.
void RFSignalsV::reload() { spawn(_load()); }
void RFSignalsV::saveLast() { spawn(_onSaveLast()); }
void RFSignalsV::rename(const RFCodeM& entry) { spawn(_onRename(entry)); }
void RFSignalsV::remove(const RFCodeM& entry) { spawn(_onDelete(entry)); }

QCoro::Task<SecurityRequestResult> RFSignalsV::_send(Json packet) {
    QCoro::Task<SecurityRequestResult> sending =
        sendSecurityRequest(_module, std::move(packet), true, tr("Connection error"));
    co_return co_await std::move(sending);
}

QCoro::Task<void> RFSignalsV::_load() {
    QPointer<RFSignalsV> self(this);
    const SessionBound session;
    // Without a module or the RF code library capability, no request is sent: the screen shows the
    // unsupported message and finishes at once.
    if (!_module || !_module->hasRfCodeLibraryCapability()) {
        _unsupported = true;
        _rebuild();
        Q_EMIT actionFinished();
        co_return;
    }
    // The old error is cleared and the busy state is drawn before the request goes out.
    _busy = true;
    _error.reset();
    _unsupported = false;
    _rebuild();
    QCoro::Task<SecurityRequestResult> listing = _send(JRPC::rf_codes_get_all());
    const SecurityRequestResult listed = co_await std::move(listing);
    // If the screen was destroyed or the session ended during the request, the result is dropped
    // without touching any member.
    if (!self || session.ended("RF code request")) co_return;
    if (listed.ok) {
        std::vector<RFCodeM> entries;
        // A non-array reply yields an empty list. Non-object items and hidden entries are dropped.
        if (listed.params.is_array())
            for (const Json& item : listed.params)
                if (item.is_object()) {
                    RFCodeM e = RFCodeM::fromMap(item);
                    if (!e.hidden) entries.push_back(std::move(e));
                }
        _entries = std::move(entries);
    } else {
        // On failure the previous entries stay, but the body shows the error instead of the list.
        _error = listed.error;
    }
    _setBusy(false);
    Q_EMIT actionFinished();
}

void RFSignalsV::_handleWsData(const WSData& data) {
    if (!_module) return;
    // Pushed data that carries no RF code for this module is ignored.
    const std::optional<int64_t> code = SecurityScreenRules::pushedRfCode(data, *_module);
    if (!code) return;
    _lastCode = code;
    // The receipt time drives the "received" label, which the refresh timer keeps current.
    _lastCodeTime = Clock::now();
    highlight(*code);
    _rebuild();
}

QCoro::Task<void> RFSignalsV::_runSave(Json packet) {
    QPointer<RFSignalsV> self(this);
    const SessionBound session;
    _setBusy(true);
    QCoro::Task<SecurityRequestResult> sending = _send(std::move(packet));
    const SecurityRequestResult done = co_await std::move(sending);
    if (!self || session.ended("RF code request")) co_return;
    // After a successful save the list is reloaded from the module rather than edited locally, so
    // the screen shows what the module stored. The reload itself also clears busy and emits
    // actionFinished.
    if (done.ok) {
        QCoro::Task<void> loading = _load();
        co_await std::move(loading);
        if (!self || session.ended("RF code request")) co_return;
        AppNotice::info(tr("RF code saved"));
    } else {
        // A failure the request already reported is not reported a second time.
        if (!done.told) AppNotice::error(done.error);
    }
    _setBusy(false);
    Q_EMIT actionFinished();
}

QCoro::Task<void> RFSignalsV::_onSaveLast() {
    QPointer<RFSignalsV> self(this);
    // Same guard as the button's enabled state: nothing to do without a capture or when it is
    // already saved.
    if (!_lastCode || savedLastCode()) co_return;
    const int64_t code = *_lastCode;
    // The captured code is shown read-only and required, so only the name and device are asked
    // for.
    QCoro::Task<std::optional<RFEditValues>> asking = RFCodeDialog::ask(code, QString(), QString(), false);
    const std::optional<RFEditValues> values = co_await std::move(asking);
    if (!self || !values) co_return;
    QCoro::Task<void> saving = _runSave(JRPC::rf_code_upsert(code, values->name, values->device));
    co_await std::move(saving);
}

QCoro::Task<void> RFSignalsV::_onRename(RFCodeM entry) {
    QPointer<RFSignalsV> self(this);
    // Without an identity the request could name no entry.
    if (!entry.rid && !entry.code) {
        AppNotice::error(tr("RF code is required"));
        Q_EMIT actionFinished();
        co_return;
    }
    // An entry with a "rid" may be saved without a code. Such an entry without a code gets no code
    // field; any given code is shown read-only.
    QCoro::Task<std::optional<RFEditValues>> asking = RFCodeDialog::ask(
        entry.code, entry.name.value_or(QString()), entry.device.value_or(QString()), entry.rid.has_value());
    const std::optional<RFEditValues> values = co_await std::move(asking);
    if (!self || !values) co_return;
    QCoro::Task<void> saving = _runSave(JRPC::rf_code_rename(entry, values->name, values->device));
    co_await std::move(saving);
}

QCoro::Task<void> RFSignalsV::_onDelete(RFCodeM entry) {
    QPointer<RFSignalsV> self(this);
    const SessionBound session;
    // An entry with neither "rid" nor code cannot be named in the request, so it is refused before
    // asking.
    if (!entry.rid && !entry.code) {
        AppNotice::error(tr("RF code is required"));
        Q_EMIT actionFinished();
        co_return;
    }
    ConfirmArgs args;
    args.destructive = true;
    QCoro::Task<std::optional<bool>> asking = dConfirmation(tr("Delete %1?").arg(entry.displayName()), args);
    const std::optional<bool> answer = co_await std::move(asking);
    // A cancelled dialog (no answer) and a "no" both leave the entry untouched.
    if (!self || answer != true) co_return;
    _setBusy(true);
    QCoro::Task<SecurityRequestResult> sending = _send(JRPC::rf_code_delete(entry));
    const SecurityRequestResult done = co_await std::move(sending);
    if (!self || session.ended("RF code request")) co_return;
    if (done.ok) {
        // On success the entry is removed locally with the same matching rule, without reloading
        // the list.
        std::erase_if(_entries, [&](const RFCodeM& e) { return sameEntry(entry, e); });
        AppNotice::info(tr("RF code deleted"));
    } else {
        if (!done.told) AppNotice::error(done.error);
    }
    _setBusy(false);
    Q_EMIT actionFinished();
}
