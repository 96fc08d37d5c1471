/*
 * Implements the IR remotes screen and the two overlays it opens: a name/device dialog and a
 * details sheet. IRRemotesV loads the module's stored codes, and the last received code when the
 * module can receive, then shows them as cards. Each card action is spawned as a coroutine that
 * sends a JRPC packet through _send; changes go through _runMutation, which can reload the list
 * afterwards. Learning asks for a name, tells the module to start, and ends when a pushed code
 * arrives, the learn timer fires, or the user cancels. After every await, each coroutine checks
 * its QPointer to the screen and its SessionBound, and stops when the screen is gone or the
 * session has ended.
 */
#include "security/IRRemotesV.h"

#include <QCoroSignal>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "api/SessionBound.h"
#include "commands/CommunicationService.h"
#include "dialogs/DialogKit.h"
#include "link/JRPC.h"
#include "link/WsHub.h"
#include "models/WSData.h"
#include "ports/Dialogs.h"
#include "registry/Registry.h"
#include "rules/SecurityScreenRules.h"
#include "security/SecurityWidgets.h"
#include "shell/AppNotice.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "wids/AppNavigator.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"
#include "wids/UtilsUi.h"

using securityui::muted;
using securityui::plainLabel;
using securityui::setTextColor;

namespace {

// A trimmed text, none when blank.
std::optional<QString> blankToNone(const QString& text) {
    // For example, "  TV " gives "TV" and "   " gives none, so a blank field sends nothing rather
    // than spaces.
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

// An id of zero counts as no id. Sending, renaming, deleting and fetching details all need a real
// id.
bool hasId(const IRCodeM& code) { return code.id && *code.id != 0; }

// An absent, empty or whitespace-only text all give the fallback; otherwise the trimmed text is
// returned.
QString trimmedOr(const std::optional<QString>& text, const QString& fallback) {
    const QString t = text.value_or(QString()).trimmed();
    return t.isEmpty() ? fallback : t;
}

// These are the item values handed to show_menu; the menu coroutine compares its answer against
// them.
enum IRCodeAction { kDetails = 1, kRename, kDelete };

}  // namespace

// --- IRNameDialog --------------------------------------------------------------------------------

IRNameDialog::IRNameDialog(QWidget* host, const QString& title, const QString& confirmLabel,
                           const QString& name, const QString& device)
    : OverlayDialog(host, Placement::centre) {
    setObjectName(QStringLiteral("IRNameDialog"));
    auto* lay = panelLayout();
    lay->setContentsMargins(24, 20, 24, 20);
    lay->setSpacing(12);
    auto* t = plainLabel(title, panel());
    t->setProperty("role", QStringLiteral("dialogTitle"));
    lay->addWidget(t);
    _name = new QLineEdit(name, panel());
    _name->setObjectName(QStringLiteral("ir-name-field"));
    _name->setPlaceholderText(IRRemotesV::tr("Code name"));
    _device = new QLineEdit(device, panel());
    _device->setObjectName(QStringLiteral("ir-device-field"));
    _device->setPlaceholderText(IRRemotesV::tr("Device (optional)"));
    lay->addWidget(plainLabel(IRRemotesV::tr("Code name"), panel()));
    lay->addWidget(_name);
    lay->addWidget(plainLabel(IRRemotesV::tr("Device (optional)"), panel()));
    lay->addWidget(_device);
    // Return in the name field moves focus to the device field. Return there clicks confirm
    // (below), so the dialog can be completed from the keyboard.
    connect(_name, &QLineEdit::returnPressed, _device, qOverload<>(&QWidget::setFocus));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    _cancel = DialogKit::button(IRRemotesV::tr("Cancel"), DialogKit::ButtonKind::text, {}, panel());
    _confirm = DialogKit::button(confirmLabel, DialogKit::ButtonKind::filled, {}, panel());
    buttons->addWidget(_cancel);
    buttons->addWidget(_confirm);
    lay->addLayout(buttons);
    // Cancel dismisses without writing a result; callers treat an empty answer as cancelled.
    connect(_cancel, &QPushButton::clicked, this, &IRNameDialog::dismiss);
    connect(_confirm, &QPushButton::clicked, this, [this] {
        *_result = IRNameResult{blankToNone(_name->text()), blankToNone(_device->text())};
        finish();
    });
    connect(_device, &QLineEdit::returnPressed, _confirm, &QPushButton::click);
}

QCoro::Task<std::optional<IRNameResult>> IRNameDialog::ask(QString title, QString confirmLabel, QString name,
                                                           QString device) {
    // Without a host widget, no dialog is shown and the answer is none.
    QWidget* host = NavContext::host();
    if (!host) co_return std::nullopt;
    auto* d = new IRNameDialog(host, title, confirmLabel, name, device);
    co_return co_await runOverlay<IRNameResult>(d, d->result());
}

// --- IRDetailsSheet ------------------------------------------------------------------------------

IRDetailsSheet::IRDetailsSheet(QWidget* host, const IRCodeM& code)
    : OverlayDialog(host, Placement::bottomSheet) {
    setObjectName(QStringLiteral("IRDetailsSheet"));
    auto* lay = panelLayout();
    lay->setContentsMargins(20, 0, 20, 16);
    lay->setSpacing(8);
    auto* title = plainLabel(code.displayName(), panel());
    title->setProperty("role", QStringLiteral("dialogTitle"));
    lay->addWidget(title);
    const QString na = IRRemotesV::tr("N/A");
    // The sample count prefers rawLen over the size of raw, and is 0 when neither is present. For
    // example, rawLen 120 with 60 stored samples shows 120.
    int64_t rawSamples = 0;
    if (code.rawLen)
        rawSamples = *code.rawLen;
    else if (code.raw)
        rawSamples = static_cast<int64_t>(code.raw->size());
    // Fallbacks used when a value is missing: N/A for a blank name, device, protocol or value, 0
    // bits, and a frequency of 38 kHz.
    const std::pair<QString, QString> rows[] = {
        {IRRemotesV::tr("Name"), trimmedOr(code.name, na)},
        {IRRemotesV::tr("Device"), trimmedOr(code.device, na)},
        {IRRemotesV::tr("Protocol"), code.protocol.value_or(na)},
        {IRRemotesV::tr("Value"), code.value.value_or(na)},
        {IRRemotesV::tr("Hash"), code.hashHex()},
        {IRRemotesV::tr("Bits"), QString::number(code.bits.value_or(0))},
        {IRRemotesV::tr("Raw samples"), QString::number(rawSamples)},
        {IRRemotesV::tr("Frequency"), QString::number(code.freqKHz.value_or(38)) + QStringLiteral(" kHz")},
    };
    for (const auto& [label, value] : rows) {
        auto* row = new QHBoxLayout;
        auto* l = plainLabel(label, panel());
        setTextColor(l, muted());
        auto* v = plainLabel(value, panel());
        // Values can be selected with the mouse, so they can be copied from the sheet.
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont f = v->font();
        f.setWeight(QFont::DemiBold);
        v->setFont(f);
        row->addWidget(l);
        row->addStretch(1);
        row->addWidget(v);
        lay->addLayout(row);
        // Each label is kept with its value label so valueOf can find a value by its translated
        // label.
        _rows.emplace_back(label, v);
    }
    if (code.raw && !code.raw->empty()) {
        QStringList first;
        // Only the first 60 samples are listed, joined by ", ".
        for (size_t i = 0; i < code.raw->size() && i < 60; ++i) first << QString::number((*code.raw)[i]);
        _samples = plainLabel(first.join(QStringLiteral(", ")), panel());
        _samples->setObjectName(QStringLiteral("ir-raw-samples"));
        _samples->setWordWrap(true);
        // The sample list keeps a left-to-right direction whatever the application's direction is.
        _samples->setLayoutDirection(Qt::LeftToRight);
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(11);
        _samples->setFont(mono);
        const int lineHeight = QFontMetrics(mono).lineSpacing();
        // The height is capped at six lines of the 11 px monospace font. For example, a line
        // spacing of 13 px caps it at 78 px.
        _samples->setMaximumHeight(lineHeight * 6);
        setTextColor(_samples, muted());
        lay->addWidget(_samples);
        // The ellipsis line appears only when there are more than 60 samples.
        if (code.raw->size() > 60) lay->addWidget(plainLabel(QStringLiteral("…"), panel()));
    }
}

// Returns the value of the first row whose label matches, or an empty string when none does.
// Labels are translated texts, so callers must pass the same tr() string.
QString IRDetailsSheet::valueOf(const QString& label) const {
    for (const auto& [l, v] : _rows)
        if (l == label) return v->text();
    return {};
}

QString IRDetailsSheet::samplesText() const { return _samples ? _samples->text() : QString(); }

// Without a host, this returns at once. The sheet's bool answer is ignored; the task only waits
// for the sheet to close.
QCoro::Task<void> IRDetailsSheet::show(IRCodeM code) {
    QWidget* host = NavContext::host();
    if (!host) co_return;
    auto* d = new IRDetailsSheet(host, code);
    QCoro::Task<std::optional<bool>> showing = runOverlay<bool>(d, d->result());
    co_await std::move(showing);
}

// --- IRRemotesV ----------------------------------------------------------------------------------

IRRemotesV::IRRemotesV(ModuleVmPtr module, QWidget* parent) : CodeLibraryPage(std::move(module), parent) {
    // A live screen builds its frame, draws an empty body at once, then starts the first load.
    _build();
    _rebuild();
    spawn(_load());
}

// A preview takes all its state from the given values. With _live false it never subscribes to
// pushed packets and never loads.
IRRemotesV::IRRemotesV(ModuleVmPtr module, const Preview& preview, QWidget* parent)
    : CodeLibraryPage(std::move(module), parent), _live(false) {
    _codes = preview.codes;
    _last = preview.last;
    _learning = preview.learning;
    _error = preview.error;
    _highlight = preview.highlightedHash;
    _build();
    _rebuild();
}

IRRemotesV::~IRRemotesV() {
    // Stops pushed packets before anything else, so none reaches _handleWsData while the screen is
    // being torn down.
    stopFollowing();
    // Leaving while the module still learns: it is told to stop, so it does not keep waiting for a
    // code nobody will name. The screen is gone, so nothing of the answer is shown.
    if (_learning && _live && _module)
        spawn([](ModuleVmPtr module) -> QCoro::Task<void> {
            // The coroutine captures no `this`, only the module pointer passed by value. Errors
            // are not prompted, since there is no screen left to show them.
            SendOptions options;
            options.mid = module->mid;
            options.prompt_connection_errors = false;
            options.prompt_device_errors = false;
            QCoro::Task<std::optional<Json>> cancelling = CommunicationService::send_v2(
                JRPC::ir_learn_cancel(), module->local_status == WSReconnectStatus::connected, false,
                module->ip, std::move(options));
            co_await std::move(cancelling);  // its answer is of no interest
        }(_module));
    _learnTimer.stop();
}

void IRRemotesV::_build() {
    setFocusPolicy(Qt::StrongFocus);
    // The learn timer is single-shot. Its timeout cancels only if learning is still on, as a
    // pushed code may already have ended it.
    _learnTimer.setSingleShot(true);
    _learnTimer.setInterval(kLearnMs);
    connect(&_learnTimer, &QTimer::timeout, this, [this] {
        if (_learning) spawn(_cancelLearn());
    });
    _refresh = new GlyphButton(QStringLiteral("refresh"), tr("Refresh"));
    _refresh->setObjectName(QStringLiteral("ir-refresh"));
    connect(_refresh, &QAbstractButton::clicked, this, &IRRemotesV::reload);
    // The refresh action goes in the title bar. The frame follows pushed packets only when the
    // screen is live.
    buildFrame(QStringLiteral("IRRemotesV"), tr("IR remotes"), {_refresh}, _live);
    _fab = securityui::floatingButton(tr("Learn IR code"), QStringLiteral("add"));
    _fab->setObjectName(QStringLiteral("ir-learn-fab"));
    connect(_fab, &QPushButton::clicked, this, &IRRemotesV::learn);
    _scaffold->setFloatingActionButton(_fab);
}

void IRRemotesV::keyPressEvent(QKeyEvent* e) {
    // F5 reloads unless a request is running. The key is consumed even while busy; other keys go
    // to the base class.
    if (e->key() == Qt::Key_F5) {
        if (!_busy) reload();
        return;
    }
    QWidget::keyPressEvent(e);
}

// The body is built top to bottom: the learning banner, the error banner, then a scrolling list
// with the last received card followed by the stored codes or an empty state.
void IRRemotesV::fillBody(QWidget* content) {
    const M3Scheme& s = AppTheme::scheme();
    auto* lay = new QVBoxLayout(content);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    if (_learning) {
        auto* banner = new QFrame(content);
        banner->setObjectName(QStringLiteral("ir-learning-banner"));  // drawn by the application style sheet
        auto* bl = new QHBoxLayout(banner);
        bl->setContentsMargins(16, 10, 8, 10);
        bl->setSpacing(12);
        bl->addWidget(new CircularProgress(20, AppTheme::color(s.onPrimaryContainer), banner));
        auto* text = plainLabel(tr("Waiting for an IR code..."), banner);
        text->setWordWrap(true);
        setTextColor(text, AppTheme::color(s.onPrimaryContainer));
        bl->addWidget(text, 1);
        auto* cancel = DialogKit::button(tr("Cancel"), DialogKit::ButtonKind::text, {}, banner);
        cancel->setObjectName(QStringLiteral("ir-learning-cancel"));
        connect(cancel, &QPushButton::clicked, this, &IRRemotesV::cancelLearning);
        bl->addWidget(cancel);
        auto* box = new QWidget(content);
        auto* boxLay = new QVBoxLayout(box);
        boxLay->setContentsMargins(16, 12, 16, 0);
        boxLay->addWidget(banner);
        lay->addWidget(box);
    }
    if (_error) {
        auto* banner = new QFrame(content);
        banner->setObjectName(QStringLiteral("ir-error-banner"));  // drawn by the application style sheet
        auto* bl = new QHBoxLayout(banner);
        bl->setContentsMargins(16, 10, 8, 10);
        bl->setSpacing(12);
        bl->addWidget(new Glyph(QStringLiteral("error_outline"), 22, AppTheme::color(s.error), banner));
        auto* text = plainLabel(*_error, banner);
        text->setObjectName(QStringLiteral("ir-error-text"));
        text->setWordWrap(true);
        setTextColor(text, AppTheme::color(s.onErrorContainer));
        bl->addWidget(text, 1);
        auto* again = DialogKit::button(tr("Refresh"), DialogKit::ButtonKind::text, {}, banner);
        again->setObjectName(QStringLiteral("ir-error-refresh"));
        connect(again, &QPushButton::clicked, this, &IRRemotesV::reload);
        bl->addWidget(again);
        auto* box = new QWidget(content);
        auto* boxLay = new QVBoxLayout(box);
        boxLay->setContentsMargins(16, 12, 16, 0);
        boxLay->addWidget(banner);
        lay->addWidget(box);
    }
    QVBoxLayout* ll = addScrollingColumn(lay, content);
    QWidget* list = ll->parentWidget();
    if (_last) ll->addWidget(_lastCard(*_last, list));
    if (_codes.empty()) {
        auto* empty = new QWidget(list);
        empty->setObjectName(QStringLiteral("ir-empty"));
        auto* el = new QVBoxLayout(empty);
        el->setContentsMargins(24, 40, 24, 24);
        el->setSpacing(12);
        el->addWidget(new Glyph(QStringLiteral("settings_remote"), 56, muted(), empty), 0, Qt::AlignHCenter);
        // The empty state shows the load error when there is one, so an error appears both in the
        // banner and here.
        auto* text =
            plainLabel(_error.value_or(tr("No IR codes stored. Learn codes from IR remotes first.")), empty);
        text->setObjectName(QStringLiteral("ir-empty-text"));
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        setTextColor(text, muted());
        el->addWidget(text);
        ll->addWidget(empty);
    } else {
        for (const IRCodeM& code : _codes) ll->addWidget(_codeCard(code, list));
    }
    // Leaves 88 px of blank space after the last item. The stretch keeps a short list packed at
    // the top.
    ll->addSpacing(88);
    ll->addStretch(1);
}

void IRRemotesV::frameState() {
    _refresh->setEnabled(!_busy);
    // The learn button is hidden while learning. It is enabled only when nothing is running, no
    // error is shown, a module is present and the module can receive IR.
    _fab->setVisible(!_learning);
    _fab->setEnabled(!_busy && !_error && _module && _module->hasIrReceiveCapability());
    // Raised after every rebuild so it stays on top of its siblings.
    _fab->raise();
}

QWidget* IRRemotesV::_lastCard(const IRCodeM& code, QWidget* parent) {
    const LastPanel panel =
        lastPanel(QStringLiteral("ir-last-card"), tr("Last received IR code"), {16, 12, 8, 12}, parent);
    QFrame* card = panel.frame;
    QHBoxLayout* lay = panel.row;
    QVBoxLayout* texts = panel.texts;
    auto* name = plainLabel(code.displayName(), card);
    name->setObjectName(QStringLiteral("ir-last-name"));
    QFont f = name->font();
    f.setWeight(QFont::Bold);
    name->setFont(f);
    texts->addWidget(name);
    const QString device = code.device.value_or(QString()).trimmed();
    if (!device.isEmpty()) texts->addWidget(plainLabel(tr("Device") + QStringLiteral(": ") + device, card));
    // Without a device line, the detail line shows the hash instead of detailLine.
    auto* detail = plainLabel(device.isEmpty() ? code.hashHex() : code.detailLine(), card);
    setTextColor(detail, muted());
    texts->addWidget(detail);
    // The send button appears only when the module can transmit. Save is always offered.
    if (_module && _module->hasIrTransmitCapability()) {
        auto* send = new GlyphButton(QStringLiteral("send"), tr("Send"), 40, 22, card);
        send->setObjectName(QStringLiteral("ir-last-send"));
        connect(send, &QAbstractButton::clicked, this, &IRRemotesV::sendLast);
        lay->addWidget(send, 0, Qt::AlignVCenter);
    }
    auto* save = DialogKit::button(tr("Save"), DialogKit::ButtonKind::filled, QStringLiteral("save"), card);
    save->setObjectName(QStringLiteral("ir-last-save"));
    connect(save, &QPushButton::clicked, this, &IRRemotesV::saveLast);
    lay->addWidget(save, 0, Qt::AlignVCenter);
    return card;
}

QWidget* IRRemotesV::_codeCard(const IRCodeM& code, QWidget* parent) {
    const M3Scheme& s = AppTheme::scheme();
    auto* card = new TapCard(parent);
    card->setObjectName(QStringLiteral("ir-code-card"));
    // A card is lit when its hash equals the highlighted code, which comes from a preview or from
    // a code just pushed by the module.
    const bool lit = _highlight && *_highlight == code.hash;
    card->setProperty("highlighted", lit);
    if (lit)
        card->setLook(AppTheme::color(s.primaryContainer), AppTheme::color(s.primary), 1.0);
    else
        card->setLook(AppTheme::color(s.surfaceContainerLow), AppTheme::color(s.outlineVariant), 1.0);
    auto* lay = new QHBoxLayout(card);
    lay->setContentsMargins(16, 10, 6, 10);
    lay->setSpacing(10);
    lay->addWidget(new IconTile(QStringLiteral("settings_remote"), AppTheme::color(s.primary), 40, card), 0,
                   Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = plainLabel(code.displayName(), card);
    name->setObjectName(QStringLiteral("ir-code-name"));
    QFont f = name->font();
    f.setWeight(QFont::DemiBold);
    name->setFont(f);
    texts->addWidget(name);
    const QString device = code.device.value_or(QString()).trimmed();
    if (!device.isEmpty()) texts->addWidget(plainLabel(tr("Device") + QStringLiteral(": ") + device, card));
    auto* detail = plainLabel(code.detailLine(), card);
    setTextColor(detail, muted());
    texts->addWidget(detail);
    auto* hash = plainLabel(code.hashHex(), card);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(11);
    hash->setFont(mono);
    setTextColor(hash, muted());
    texts->addWidget(hash);
    lay->addLayout(texts, 1);
    if (_module && _module->hasIrTransmitCapability()) {
        auto* send = new GlyphButton(QStringLiteral("send"), tr("Send"), 40, 22, card);
        send->setObjectName(QStringLiteral("ir-code-send"));
        connect(send, &QAbstractButton::clicked, this, [this, code] { sendCode(code); });
        lay->addWidget(send, 0, Qt::AlignVCenter);
    }
    auto* more = new GlyphButton(QStringLiteral("more_vert"), tr("Device info"), 40, 22, card);
    more->setObjectName(QStringLiteral("ir-code-menu"));
    lay->addWidget(more, 0, Qt::AlignVCenter);
    auto openMenu = [this, code](QPoint global) {
        QWidget* host = NavContext::host();
        // Global positions are mapped into the host's coordinates when there is a host.
        const QPoint at = host ? host->mapFromGlobal(global) : global;
        // The coroutine holds a QPointer to the screen and its own copy of the code, so it can
        // check that the screen still exists once the menu closes. No choice means nothing
        // happens.
        spawn([](QPointer<IRRemotesV> self, IRCodeM c, QPoint pos) -> QCoro::Task<void> {
            QCoro::Task<std::optional<int>> menu =
                Utils::show_menu(pos, {{IRRemotesV::tr("Device info"), kDetails, QStringLiteral("info")},
                                       {IRRemotesV::tr("Edit"), kRename, QStringLiteral("edit")},
                                       {IRRemotesV::tr("Delete"), kDelete, QStringLiteral("delete")}});
            const std::optional<int> chosen = co_await std::move(menu);
            if (!self || !chosen) co_return;
            if (*chosen == kDetails) self->details(c);
            if (*chosen == kRename) self->rename(c);
            if (*chosen == kDelete) self->remove(c);
        }(QPointer<IRRemotesV>(this), code, at));
    };
    connect(more, &QAbstractButton::clicked, this,
            [more, openMenu] { openMenu(more->mapToGlobal(QPoint(0, more->height()))); });
    connect(card, &TapCard::menuRequested, this, openMenu);
    // A tap on the card opens its details, the same action as the menu's Device info entry.
    connect(card, &TapCard::activated, this, [this, code] { details(code); });
    return card;
}

void IRRemotesV::reload() { spawn(_load()); }
void IRRemotesV::learn() { spawn(_onLearn()); }
void IRRemotesV::cancelLearning() { spawn(_cancelLearn()); }
void IRRemotesV::saveLast() { spawn(_onSaveLast()); }
void IRRemotesV::rename(const IRCodeM& code) { spawn(_onRename(code)); }
void IRRemotesV::remove(const IRCodeM& code) { spawn(_onDelete(code)); }
void IRRemotesV::details(const IRCodeM& code) { spawn(_onDetails(code)); }

void IRRemotesV::sendCode(const IRCodeM& code) {
    // Codes without an id are ignored silently. A send does not reload the list.
    if (!hasId(code)) return;
    spawn(_runMutation(JRPC::ir_code_send(*code.id), tr("IR code sent"), false));
}

void IRRemotesV::sendLast() { spawn(_runMutation(JRPC::ir_last_send(), tr("IR code sent"), false)); }

QCoro::Task<SecurityRequestResult> IRRemotesV::_send(Json packet, bool silent) {
    // Every request reports connection failures with the same text. `silent` lets background reads
    // skip the error prompt.
    QCoro::Task<SecurityRequestResult> sending =
        sendSecurityRequest(_module, std::move(packet), false, tr("Connection error"), silent);
    co_return co_await std::move(sending);
}

QCoro::Task<void> IRRemotesV::_load() {
    QPointer<IRRemotesV> self(this);
    const SessionBound session;
    // Two preconditions set an error and stop before any request is made: the module must have IR,
    // and it must be connected locally with a local IP.
    if (!_module || !_module->hasIrCapability()) {
        _error = tr("IR receiver is not configured on this module.");
        _rebuild();
        Q_EMIT actionFinished();
        co_return;
    }
    if (_module->local_status != WSReconnectStatus::connected || !_module->hasLocalIp()) {
        _error = tr("To change this setting, connect to the device local Wi‑Fi");
        _rebuild();
        Q_EMIT actionFinished();
        co_return;
    }
    _error.reset();
    _setBusy(true);
    QCoro::Task<SecurityRequestResult> listing = _send(JRPC::ir_codes_get_all());
    const SecurityRequestResult listed = co_await std::move(listing);
    if (!self || session.ended("IR code request")) co_return;
    if (listed.ok) {
        std::vector<IRCodeM> codes;
        // A result that is not an array yields an empty list, and items that are not objects are
        // skipped.
        if (listed.params.is_array())
            for (const Json& item : listed.params)
                if (item.is_object()) codes.push_back(IRCodeM::fromMap(item));
        _codes = std::move(codes);
        // The last code is read silently and only when the module can receive. On failure, the
        // previous _last stays.
        if (_module->hasIrReceiveCapability()) {
            QCoro::Task<SecurityRequestResult> reading = _send(JRPC::ir_last_get(), true);
            const SecurityRequestResult last = co_await std::move(reading);
            if (!self || session.ended("IR code request")) co_return;
            if (last.ok && last.params.is_object()) _last = IRCodeM::fromMap(last.params);
        }
    } else {
        // On failure the previously loaded codes stay, and the error is shown over them.
        _error = listed.error;
    }
    _setBusy(false);
    Q_EMIT actionFinished();
}

QCoro::Task<void> IRRemotesV::_onLearn() {
    QPointer<IRRemotesV> self(this);
    const SessionBound session;
    QCoro::Task<std::optional<IRNameResult>> naming =
        IRNameDialog::ask(tr("Learn IR code"), tr("Learn IR code"), QString(), QString());
    const std::optional<IRNameResult> named = co_await std::move(naming);
    if (!self || !named) co_return;
    // _learning is set before the request, so the learning banner shows while the start is
    // pending.
    _learning = true;
    _setBusy(true);
    QCoro::Task<SecurityRequestResult> starting = _send(JRPC::ir_learn_start(named->name, named->device));
    const SecurityRequestResult started = co_await std::move(starting);
    if (!self || session.ended("IR code request")) co_return;
    if (started.ok) {
        _learnTimer.stop();
        // The countdown is restarted from the full kLearnMs.
        _learnTimer.start();
    } else {
        _learning = false;
        // `told` means the request already showed its error, so it is not shown twice.
        if (!started.told) AppNotice::error(started.error);
    }
    _setBusy(false);
    Q_EMIT actionFinished();
}

QCoro::Task<void> IRRemotesV::_cancelLearn() {
    QPointer<IRRemotesV> self(this);
    const SessionBound session;
    // Local learning state is cleared and the body rebuilt before the module answers, so the
    // banner disappears at once. The cancel request itself is silent.
    _learnTimer.stop();
    _learning = false;
    _rebuild();
    QCoro::Task<SecurityRequestResult> cancelling = _send(JRPC::ir_learn_cancel(), true);
    co_await std::move(cancelling);  // its failure is of no interest
    if (self && !session.ended("IR code request")) Q_EMIT actionFinished();
}

void IRRemotesV::_handleWsData(const WSData& data) {
    if (!_module) return;
    // pushedIrCode decides whether the packet carries an IR code for this module; other packets
    // are ignored.
    std::optional<IRCodeM> code = SecurityScreenRules::pushedIrCode(data, *_module);
    if (!code) return;
    highlight(code->hash);
    _last = std::move(code);
    // A code arriving during learning ends the learning and reloads the list so it shows what the
    // module now holds. The rebuild before the load removes the banner right away.
    if (_learning) {
        _learnTimer.stop();
        _learning = false;
        AppNotice::info(tr("IR code learned"));
        _rebuild();
        spawn(_load());
        return;
    }
    _rebuild();
}

// The screen is busy for the length of the request. On success, a notice is shown and, when
// `reload` is set, a full load runs before busy is cleared.
QCoro::Task<void> IRRemotesV::_runMutation(Json packet, QString successText, bool reload) {
    QPointer<IRRemotesV> self(this);
    const SessionBound session;
    _setBusy(true);
    QCoro::Task<SecurityRequestResult> sending = _send(std::move(packet));
    const SecurityRequestResult done = co_await std::move(sending);
    if (!self || session.ended("IR code request")) co_return;
    if (done.ok) {
        AppNotice::info(successText);
        if (reload) {
            QCoro::Task<void> loading = _load();
            co_await std::move(loading);
            if (!self || session.ended("IR code request")) co_return;
        }
    } else {
        if (!done.told) AppNotice::error(done.error);
    }
    _setBusy(false);
    Q_EMIT actionFinished();
}

QCoro::Task<void> IRRemotesV::_onSaveLast() {
    QPointer<IRRemotesV> self(this);
    // With no last code, the dialog opens with empty fields.
    const IRCodeM last = _last.value_or(IRCodeM());
    QCoro::Task<std::optional<IRNameResult>> naming = IRNameDialog::ask(
        tr("Save last IR code"), tr("Save"), last.name.value_or(QString()), last.device.value_or(QString()));
    const std::optional<IRNameResult> named = co_await std::move(naming);
    if (!self || !named) co_return;
    QCoro::Task<void> saving =
        _runMutation(JRPC::ir_code_save_last(named->name, named->device), tr("Saved"), true);
    co_await std::move(saving);
}

QCoro::Task<void> IRRemotesV::_onRename(IRCodeM code) {
    QPointer<IRRemotesV> self(this);
    QCoro::Task<std::optional<IRNameResult>> naming = IRNameDialog::ask(
        tr("Edit"), tr("Save"), code.name.value_or(QString()), code.device.value_or(QString()));
    const std::optional<IRNameResult> named = co_await std::move(naming);
    // The rename is sent only when the dialog returns an answer and the code has an id.
    if (!self || !named || !hasId(code)) co_return;
    QCoro::Task<void> saving =
        _runMutation(JRPC::ir_code_rename(*code.id, named->name, named->device), tr("Saved"), true);
    co_await std::move(saving);
}

QCoro::Task<void> IRRemotesV::_onDelete(IRCodeM code) {
    QPointer<IRRemotesV> self(this);
    // A code without an id is rejected before the confirmation is shown. Only an explicit yes goes
    // on to the delete.
    if (!hasId(code)) co_return;
    ConfirmArgs args;
    args.destructive = true;
    QCoro::Task<std::optional<bool>> asking = dConfirmation(tr("Delete IR code?"), args);
    const std::optional<bool> answer = co_await std::move(asking);
    if (!self || answer != true) co_return;
    QCoro::Task<void> deleting = _runMutation(JRPC::ir_code_delete(*code.id), tr("IR code deleted"), true);
    co_await std::move(deleting);
}

QCoro::Task<void> IRRemotesV::_onDetails(IRCodeM code) {
    QPointer<IRRemotesV> self(this);
    const SessionBound session;
    _setBusy(true);
    IRCodeM shown = code;
    // A code with an id is fetched again so the sheet shows the module's current data. If the
    // answer is not an object, the given code is shown. A code without an id is shown as it is.
    if (hasId(code)) {
        QCoro::Task<SecurityRequestResult> reading = _send(JRPC::ir_code_get(*code.id));
        const SecurityRequestResult read = co_await std::move(reading);
        if (!self || session.ended("IR code request")) co_return;
        if (!read.ok) {
            if (!read.told) AppNotice::error(read.error);
            _setBusy(false);
            Q_EMIT actionFinished();
            co_return;
        }
        if (read.params.is_object()) shown = IRCodeM::fromMap(read.params);
    }
    // actionFinished is emitted before the sheet opens. The screen stays busy until the sheet
    // closes, and busy is then cleared only if the screen still exists.
    Q_EMIT actionFinished();
    QCoro::Task<void> showing = IRDetailsSheet::show(shown);
    co_await std::move(showing);
    if (!self) co_return;
    _setBusy(false);
}
