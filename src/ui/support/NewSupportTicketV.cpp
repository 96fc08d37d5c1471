/*
 * Builds and runs the form for a new support request. The constructors lay out the category,
 * device, subject and description fields with counters, a diagnostics consent tile and a create
 * button inside a scrolling card whose width is capped. The device box starts with a "no device"
 * entry and is refilled when loadSupportDeviceOptions completes, or straight from a preview.
 * Submitting validates the description, marks the form busy, resolves the priority, reuses or
 * builds the upload payload through _draft, and sends it under the session current at the click.
 * On success the form gives way in the navigator to the new request's conversation; on failure it
 * shows an error and unlocks again.
 */
#include "support/NewSupportTicketV.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "account/RPC_Remote_Service.h"
#include "api/SessionBound.h"
#include "dialogs/DialogKit.h"
#include "registry/Registry.h"
#include "shell/AppNotice.h"
#include "support/SupportControls.h"
#include "support/SupportDeviceOptions.h"
#include "support/SupportScreenHelpers.h"
#include "support/SupportTicketV.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "utils/Errors.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "utils/UserError.h"
#include "utils/Worker.h"
#include "wids/Adaptive.h"
#include "wids/AppNavigator.h"
#include "wids/CScaffold.h"
#include "wids/FormFields.h"

namespace {

// Hard caps on input. The subject cap is enforced by QLineEdit::setMaxLength; the description cap
// is enforced by truncation in the description's textChanged handler.
constexpr int kSubjectMax = 300;
constexpr int kDescriptionMax = 10000;

// A small muted label aligned to the trailing edge, so it sits under the end of its field in
// either writing direction; callers fill it with counterText.
QLabel* counter(QWidget* parent) {
    auto* l = supportui::text(QString(), parent, 0.8, false, supportui::muted());
    l->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    return l;
}

// Renders "used/max"; for example, 12 characters against a limit of 300 gives "12/300".
QString counterText(qsizetype n, int max) {
    return QString::number(n) + QLatin1Char('/') + QString::number(max);
}

// A field with its label above it and its counter below at the end side.
QWidget* withCounter(QWidget* field, const QString& label, QLabel* count, QLabel* error = nullptr) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    col->addWidget(new AppLabeledField(field, label));
    auto* row = new QHBoxLayout;
    // An error label takes all the free space before the counter; without one, a stretch does the
    // same, so the counter stays at the end.
    if (error)
        row->addWidget(error, 1);
    else
        row->addStretch(1);
    row->addWidget(count);
    col->addLayout(row);
    return box;
}

}  // namespace

// Live constructor: builds with an empty Preview (no consent, not busy) and hands the device load
// to spawn. Until that load finishes, the device box holds only its "no device" entry.
NewSupportTicketV::NewSupportTicketV(SupportConfiguration configuration, QWidget* parent)
    : QWidget(parent), _configuration(std::move(configuration)) {
    // _categoryKey mirrors the combo box's initial first item, so a submit without touching the
    // box still sends a category. With no categories configured, it stays empty.
    if (!_configuration.categories.empty()) _categoryKey = _configuration.categories.front().key;
    _build(Preview{});
    spawn(_loadDevices());
}

// Gallery constructor: takes the preview's device options directly instead of loading them, fills
// the text fields, optionally shows the description error, and applies busy last so every control
// reflects it.
NewSupportTicketV::NewSupportTicketV(SupportConfiguration configuration, Preview preview, QWidget* parent)
    : QWidget(parent), _configuration(std::move(configuration)), _deviceOptions(preview.deviceOptions) {
    if (!_configuration.categories.empty()) _categoryKey = _configuration.categories.front().key;
    // Set before _build so that the _updateEnabled call at its end already sees the consent.
    _consentGiven = preview.consent;
    _build(preview);
    _fillDevices();
    _subject->setText(preview.subject);
    _description->setPlainText(preview.description);
    // _validate both checks the text and shows the error label, so calling it here renders the
    // error state.
    if (preview.showDescriptionError) _validate();
    _setBusy(preview.busy);
}

// Called once from each constructor and creates every child widget. All widget pointers are set
// afterwards except _category, which stays null when the configuration lists no categories.
void NewSupportTicketV::_build(const Preview& preview) {
    setObjectName(QStringLiteral("NewSupportTicketV"));
    const M3Scheme& s = AppTheme::scheme();
    auto* column = new QWidget;
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 16, 0, 0);
    col->setSpacing(8);
    auto* overline = supportui::text(QLocale().toUpper(tr("New conversation")), column, 0.8, true,
                                     AppTheme::color(s.primary));
    col->addWidget(overline);
    col->addWidget(supportui::text(tr("What can we help with?"), column, 1.6, true));
    col->addWidget(
        supportui::text(tr("Your message becomes a support request you can return to at any time."), column,
                        1.0, false, supportui::muted()));
    col->addSpacing(8);

    auto* form = new QWidget;
    auto* f = new QVBoxLayout(form);
    f->setContentsMargins(0, 0, 0, 0);
    f->setSpacing(14);
    if (!_configuration.categories.empty()) {
        _category = new QComboBox(form);
        _category->setObjectName(QStringLiteral("support-category"));
        _category->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        _category->setMinimumContentsLength(10);
        for (const SupportCategory& c : _configuration.categories)
            _category->addItem(localizedSupportCategoryName(c), c.key);
        // Index -1 arrives when the box is emptied; the last key is then kept.
        connect(_category, &QComboBox::currentIndexChanged, this, [this](int i) {
            if (i >= 0) _categoryKey = _category->itemData(i).toString();
        });
        f->addWidget(new AppLabeledField(_category, tr("Type of help")));
    }
    _device = new QComboBox(form);
    _device->setObjectName(QStringLiteral("support-device"));
    _device->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _device->setMinimumContentsLength(10);
    // activated fires only on a user's choice, not on the setCurrentIndex in _fillDevices. Entry 0
    // carries no data, so choosing it clears _moduleId.
    connect(_device, &QComboBox::activated, this, [this](int i) {
        const QVariant v = _device->itemData(i);
        _moduleId = v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
    });
    f->addWidget(new AppLabeledField(_device, tr("Related device (optional)")));

    _subject = new QLineEdit(form);
    _subject->setObjectName(QStringLiteral("support-subject"));
    _subject->setMaxLength(kSubjectMax);
    _subject->setPlaceholderText(tr("For example: Device goes offline every evening"));
    _subjectCounter = counter(form);
    // Counts QString units; the line edit's max length already keeps this at or below kSubjectMax.
    connect(_subject, &QLineEdit::textChanged, this,
            [this](const QString& t) { _subjectCounter->setText(counterText(t.size(), kSubjectMax)); });
    _subjectCounter->setText(counterText(0, kSubjectMax));
    f->addWidget(withCounter(_subject, tr("Subject"), _subjectCounter));

    _description = new QPlainTextEdit(form);
    _description->setObjectName(QStringLiteral("support-description"));
    _description->setPlaceholderText(
        tr("Tell us what you expected, what you saw, and what you already tried."));
    // The editor's height is bounded to between 6 and 12 text lines plus 32 px. For example, a 20
    // px line spacing allows 152 to 272 px.
    const int line = _description->fontMetrics().lineSpacing();
    _description->setMinimumHeight(line * 6 + 32);
    _description->setMaximumHeight(line * 12 + 32);
    _descriptionCounter = counter(form);
    _descriptionCounter->setText(counterText(0, kDescriptionMax));
    _descriptionError = supportui::text(QString(), form, 0.85, false, AppTheme::color(s.error));
    _descriptionError->setObjectName(QStringLiteral("support-description-error"));
    _descriptionError->hide();
    connect(_description, &QPlainTextEdit::textChanged, this, [this] {
        QString t = _description->toPlainText();
        // QPlainTextEdit has no length limit, so overlong text (for example a paste) is cut to
        // kDescriptionMax and the caret is restored to its old position, clamped to the limit.
        // setPlainText emits textChanged again, and that nested call, now within the limit,
        // updates the counter; this branch therefore returns without doing so.
        if (t.size() > kDescriptionMax) {
            QTextCursor c = _description->textCursor();
            const int pos = c.position();
            _description->setPlainText(t.left(kDescriptionMax));
            c = _description->textCursor();
            c.setPosition(std::min(pos, kDescriptionMax));
            _description->setTextCursor(c);
            return;
        }
        _descriptionCounter->setText(counterText(t.size(), kDescriptionMax));
    });
    f->addWidget(withCounter(_description, tr("What happened?"), _descriptionCounter, _descriptionError));

    _emoji = new SupportEmojiPickerButton(_description, {}, true, form);
    auto* emojiRow = new QHBoxLayout;
    emojiRow->addWidget(_emoji);
    emojiRow->addStretch(1);
    f->addLayout(emojiRow);

    // Toggles are ignored while busy. Otherwise they record the consent, which gates the create
    // button.
    _consent = new SupportDiagnosticsConsentTile(preview.consent, [this](bool on) {
        if (_busy) return;
        _consentGiven = on;
        _updateEnabled();
    });
    f->addWidget(_consent);

    // Clicks go through the public submit, which re-checks busy and consent itself.
    _create = DialogKit::button(tr("Create support request"), DialogKit::ButtonKind::filled,
                                QStringLiteral("send"), form);
    _create->setObjectName(QStringLiteral("support-create"));
    connect(_create, &QPushButton::clicked, this, &NewSupportTicketV::submit);
    f->addWidget(_create, 0, Qt::AlignTrailing);
    col->addWidget(new SupportSectionCard(form));
    col->addStretch(1);

    // Per-breakpoint page width caps; SupportPageBody centres the column within them.
    AdaptiveMaxWidths maxima;
    maxima.tablet = 980;
    maxima.desktop = 1040;
    maxima.largeDesktop = 1240;
    QScrollArea* scroll = SupportPageBody::scrolling(column, maxima);
    _scaffold = new CScaffold(new CAppBar2(tr("Ask for help")), scroll, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_scaffold);
    // In the preview constructor, _deviceOptions is already set from the member initialiser, so
    // the options show at once. The live constructor gets only the "no device" entry here.
    _fillDevices();
    _updateEnabled();
    // The words typed are the user's: Escape and Alt+Left keep the page while it holds some.
    _scaffold->followDraft([this] { return _subject->text() + QChar(0x1f) + _description->toPlainText(); });
}

// Rebuilds the device box: entry 0 is "No device selected" with no data, followed by one entry per
// option carrying its mid. A previous choice survives only if its mid is still listed. findData
// returns -1 for a missing mid, which max turns into 0, and index 0 clears _moduleId. For example,
// a chosen module absent from a reloaded list falls back to "No device selected".
void NewSupportTicketV::_fillDevices() {
    _device->clear();
    _device->addItem(tr("No device selected"));
    for (const SupportDeviceOption& o : _deviceOptions)
        _device->addItem(SupportDeviceOptionLabel::text(o), o.mid);
    int current = 0;
    if (_moduleId) current = std::max(0, _device->findData(*_moduleId));
    if (current == 0) _moduleId.reset();
    _device->setCurrentIndex(current);
}

// The form can be destroyed during the await, so self is checked before any member is touched.
// devicesLoaded is emitted only after the box has been refilled.
QCoro::Task<void> NewSupportTicketV::_loadDevices() {
    QPointer<NewSupportTicketV> self(this);
    QCoro::Task<std::vector<SupportDeviceOption>> loading = loadSupportDeviceOptions();
    std::vector<SupportDeviceOption> options = co_await std::move(loading);
    if (!self) co_return;
    _deviceOptions = std::move(options);
    _fillDevices();
    Q_EMIT devicesLoaded();
}

// Requires more than two characters after trimming: "ab" fails and " abc " passes. Shows or hides
// the error label to match, and returns the verdict.
bool NewSupportTicketV::_validate() {
    const bool ok = _description->toPlainText().trimmed().size() > 2;
    _descriptionError->setText(ok ? QString() : tr("Please enter a description"));
    _descriptionError->setVisible(!ok);
    return ok;
}

// The scaffold's loading state and the enabled controls follow _busy together.
void NewSupportTicketV::_setBusy(bool busy) {
    _busy = busy;
    _scaffold->setLoading(busy);
    _updateEnabled();
}

// Create needs both "not busy" and consent; the emoji button and the consent checkbox are locked
// only while busy.
void NewSupportTicketV::_updateEnabled() {
    _emoji->setEnabled(!_busy);
    _consent->checkBox()->setEnabled(!_busy);
    _create->setEnabled(!_busy && _consentGiven);
}

// The work runs as a coroutine handed to spawn, so callers return at once.
void NewSupportTicketV::submit() { spawn(_submit()); }

QCoro::Task<void> NewSupportTicketV::_submit() {
    // Re-checks both gates because submit is public and can be called while the button is
    // disabled.
    if (_busy || !_consentGiven) co_return;
    if (!_validate()) co_return;
    QPointer<NewSupportTicketV> self(this);
    _setBusy(true);

    // Defaults to "normal". The selected category's defaultPriority replaces it, even when that is
    // empty; with no matching category, "normal" stays.
    std::optional<QString> priority = QStringLiteral("normal");
    for (const SupportCategory& c : _configuration.categories) {
        if (_categoryKey && c.key == *_categoryKey) {
            priority = c.defaultPriority;
            break;
        }
    }
    // The request is made for the account session of the click, and goes only under it.
    SupportTicketDraft::Inputs inputs{_subject->text(), _description->toPlainText(), _categoryKey, _moduleId,
                                      SessionBound().id()};
    std::exception_ptr error;
    std::optional<QString> ticketId;
    std::shared_ptr<const Json> payload;
    try {
        // A non-null payload from _draft.payloadFor is sent as is. Only when it returns null is a
        // new payload built from these inputs and then stored with keep.
        payload = _draft.payloadFor(inputs);
        if (!payload) {
            SupportPayloadFields fields;
            fields.description = inputs.description;
            fields.subject = inputs.subject;
            fields.categoryKey = inputs.categoryKey;
            fields.moduleId = inputs.moduleId;
            fields.priority = priority;
            // The key comes from _draft, the same value idempotencyKey() exposes.
            fields.idempotencyKey = _draft.key();
            fields.deviceOptions = _deviceOptions;
            QCoro::Task<Json> building = buildSupportRequestPayload(std::move(fields));
            payload = std::make_shared<const Json>(co_await std::move(building));
            // The form may be gone after the await. In that case the payload is still sent but not
            // kept.
            if (self) self->_draft.keep(inputs, payload);
        }
        auto* rpc = Registry::I().tryGet<RPC_Remote_Service>();
        // Thrown so that a missing service goes through the same catch path as every other
        // failure.
        if (!rpc) throw UserError("Errors", QT_TRANSLATE_NOOP("Errors", "Cloud service unavailable"));
        QCoro::Task<SupportDiagnosticReceipt> sending =
            rpc->v1_support_diagnostic_create(payload, inputs.session);
        const SupportDiagnosticReceipt receipt = co_await std::move(sending);
        // A receipt without a non-blank ticket id counts as a failure, because the conversation
        // screen below is opened by that id.
        if (!receipt.ticketId || receipt.ticketId->trimmed().isEmpty())
            throw StateError("Support request was not linked");
        ticketId = receipt.ticketId;
    } catch (...) {
        // Captures any failure, from building or sending, so the release and the UI handling below
        // run once on every path.
        error = std::current_exception();
    }
    // The form keeps its own hold for a retry; this one ends on a worker, as the form's does.
    freeOnWorker(std::move(payload));
    // A form closed meanwhile ends here without notice or navigation.
    if (!self) co_return;
    // A failure is logged and shown, the form is unlocked, and submitted is still emitted, so
    // listeners hear of both outcomes. Any kept payload stays in _draft for the next attempt.
    if (error) {
        LogA::w(QStringLiteral("[Support] new request failed: ") + describeError(error));
        Snackbars::error(supportErrorText(error));
        _setBusy(false);
        Q_EMIT submitted();
        co_return;
    }
    Snackbars::info(tr("Support request created"));
    _setBusy(false);
    Q_EMIT submitted();
    // The conversation takes the form's place, so going back from it returns to the hub.
    AppNavigator* nav = AppNavigator::of(this);
    if (!nav) co_return;
    auto* conversation = new SupportTicketV(*ticketId, true);
    // The form is popped only when it is on top. Otherwise the conversation is pushed over
    // whatever is there, and the form stays in the stack.
    if (nav->top() == this) nav->pop();
    nav->push(conversation);
}
