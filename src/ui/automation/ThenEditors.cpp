/*
 * Builds the pages that edit one rule action each, and the entry point that opens the right editor
 * for an action's kind. `ThenEditorPage` supplies the frame: a title bar with Save, a preview card
 * at the top and a scrolling body column. The subclasses add their own fields and implement
 * `refresh`, `load` and `save`. Editing a field clears that field's error and calls `refresh`,
 * which rebuilds the preview from the fields. Save runs `save()`: if it returns errors they are
 * shown and the page stays open; otherwise `record()` becomes the result and the page closes.
 * `open` pushes the page and waits for it to close. `editThenAction` clones the action, builds the
 * page for its kind or hands the kind to a picker instead, and attaches a `DraftWatch` that can
 * reload a stored action of the same kind.
 */
#include "automation/ThenEditors.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "automation/AutomationModuleView.h"
#include "automation/ConditionWidgets.h"
#include "automation/RuleActionPickers.h"
#include "automation/RuleUiParts.h"
#include "schedules/DraftWatch.h"
#include "schedules/PageRoute.h"
#include "shell/AppNotice.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "wids/CScaffold.h"
#include "wids/FormFields.h"
#include "wids/Glyph.h"
#include "wids/LanguageFollower.h"

using namespace rule_ui;

namespace {

QFont monospace(int pixelSize, bool bold = false) {
    // The style hint lets Qt fall back to a fixed-pitch font when no family is actually named
    // "monospace".
    QFont f(QStringLiteral("monospace"));
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// The label starts hidden; `showFieldError` shows it and fills in its text. The "fieldError"
// object name lets the style sheet target it.
QLabel* errorLabel(QWidget* parent) {
    auto* l = plainText({}, parent);
    l->setObjectName(QStringLiteral("fieldError"));
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPixelSize(12);
    l->setFont(f);
    l->hide();
    return l;
}

// Drops what the filter does not keep from what was typed or pasted, keeping the cursor in place.
void filterField(QLineEdit* field, QString (*keep)(const QString&)) {
    // This listens to `textEdited`, which fires only for user edits. So the filter's own `setText`
    // does not call it again, and loading text in code is not filtered here. The cursor moves back
    // by the number of dropped characters. Example: the user types "a" into "123" after "12",
    // giving "12a3" with the cursor at 3; the digit filter keeps "123", one character was dropped,
    // and the cursor lands at 2, between "12" and "3".
    QObject::connect(field, &QLineEdit::textEdited, field, [field, keep](const QString& text) {
        const QString kept = keep(text);
        if (kept == text) return;
        const int cursor = field->cursorPosition();
        const int dropped = text.size() - kept.size();
        field->setText(kept);
        field->setCursorPosition(std::max(0, cursor - dropped));
    });
}

// A field of ASCII digits with a suffix; its text aligned to the end side.
QLineEdit* digitField(const QString& name, const QString& text, int width, Qt::Alignment align,
                      QWidget* parent) {
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(name);
    field->setPlaceholderText(QStringLiteral("0"));
    field->setAlignment(align);
    field->setFixedWidth(width);
    // The input hint only asks virtual keyboards for digits; `filterField` is what actually
    // removes other characters.
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    filterField(field, &rule_edit::filterDigits);
    return field;
}

// The phone field: a heading, a left-to-right monospace line with a phone icon and the hint, and its
// error under it.
FieldWithError phoneBlock(QLineEdit** field, const QString& text, QWidget* parent) {
    // Returns the block with its error label; the line edit itself comes back through `field`.
    auto* block = new QWidget(parent);
    auto* lay = new QVBoxLayout(block);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(4);
    lay->addWidget(sectionLabel(QCoreApplication::translate("ThenEditorFrame", "Phone number"), block));
    // The starting text is filtered here because `filterField` only acts on what the user types.
    auto* edit = new QLineEdit(rule_edit::filterPhoneText(text), block);
    edit->setObjectName(QStringLiteral("phoneField"));
    // Left to right so that "+" and the digit groups read in order even on a right-to-left page.
    edit->setLayoutDirection(Qt::LeftToRight);
    edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    edit->setFont(monospace(15));
    edit->setPlaceholderText(QStringLiteral("+1 555 123 4567"));
    edit->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    edit->addAction(MaterialIcons::icon(QStringLiteral("phone"), muted(), 20), QLineEdit::LeadingPosition);
    edit->setMinimumHeight(40);
    filterField(edit, &rule_edit::filterPhoneText);
    lay->addWidget(edit);
    auto* error = errorLabel(block);
    lay->addWidget(error);
    *field = edit;
    return {block, error};
}

// The message field of three to four lines, with its error under it.
FieldWithError messageBlock(QPlainTextEdit** field, const QString& text, const QString& hint,
                            QWidget* parent) {
    auto* block = new QWidget(parent);
    auto* lay = new QVBoxLayout(block);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(4);
    auto* edit = new QPlainTextEdit(text, block);
    edit->setObjectName(QStringLiteral("messageField"));
    edit->setPlaceholderText(hint);
    // With this set, Tab moves to the next field instead of typing a tab into the message.
    edit->setTabChangesFocus(true);
    const int line = edit->fontMetrics().lineSpacing();
    // The field is between three and four lines tall, plus 16 px. With a 20 px line spacing that
    // gives 76 to 96 px.
    edit->setMinimumHeight(line * 3 + 16);
    edit->setMaximumHeight(line * 4 + 16);
    lay->addWidget(edit);
    auto* error = errorLabel(block);
    lay->addWidget(error);
    *field = edit;
    return {block, error};
}

// The shown phone number: trimmed, left to right, monospace; a dimmed dash when empty.
void showPhone(QLabel* label, const QString& phone) {
    // A number that is empty or only spaces shows as a dash in the muted colour.
    const QString t = phone.trimmed();
    label->setText(t.isEmpty() ? QStringLiteral("—") : ltr(t));
    Look::setTextColor(label, t.isEmpty() ? muted() : primary());
}

// A bold title over a smaller muted line, as the timing rows and the call mode cards show them.
QVBoxLayout* titleOverLine(const QString& title, const QString& line, bool wrap, QWidget* parent) {
    // The returned layout has no parent; the caller adds it to its own row.
    auto* texts = new QVBoxLayout;
    auto* t = plainText(title, parent);
    QFont tf = t->font();
    tf.setWeight(QFont::Bold);
    t->setFont(tf);
    texts->addWidget(t);
    texts->addWidget(mutedLine(line, wrap, parent));
    return texts;
}

QLabel* phonePreviewLabel(QWidget* parent) {
    auto* l = plainText({}, parent);
    l->setObjectName(QStringLiteral("phonePreview"));
    l->setFont(monospace(20, true));
    return l;
}

}  // namespace

// ---- frame --------------------------------------------------------------------------------------

ThenEditorPage::ThenEditorPage(const QString& title, const QString& caption, QWidget* parent)
    : QWidget(parent) {
    // Save goes to `onDone`, which checks the fields before the page may close.
    auto* save = rule_ui::saveButton(QCoreApplication::translate("ThenEditorFrame", "Save"));
    connect(save, &QPushButton::clicked, this, &ThenEditorPage::onDone);
    _save = save;

    // `_body` receives the column's layout. `page` is the widget that holds the column, and it is
    // the parent of everything the subclasses add.
    QScrollArea* scroll = rule_ui::scrollingColumn({14, 12, 14, 24}, 10, &_body);
    QWidget* page = _body->parentWidget();

    // _PreviewCard.
    auto* card = new QFrame(page);
    // The preview card is the first item of the body. Its `_preview` column holds the caption, and
    // subclasses add their own lines to it through `preview()`.
    card->setObjectName(QStringLiteral("previewCard"));
    const QColor p = primary();
    card->setProperty("actionPreview", true);
    auto* cl = new QHBoxLayout(card);
    cl->setContentsMargins(14, 12, 14, 12);
    cl->setSpacing(12);
    auto* disc = new QLabel(card);
    disc->setFixedSize(44, 44);
    disc->setProperty("actionPreviewDisc", true);
    auto* dl = new QHBoxLayout(disc);
    dl->setContentsMargins(0, 0, 0, 0);
    // The glyph is drawn in the on-primary colour on the disc; `setPreviewIcon` only changes its
    // name.
    _icon = new Glyph(QStringLiteral("bolt"), 24, AppTheme::color(AppTheme::scheme().onPrimary), disc);
    dl->addWidget(_icon, 0, Qt::AlignCenter);
    cl->addWidget(disc, 0, Qt::AlignTop);
    _preview = new QVBoxLayout;
    _preview->setSpacing(4);
    _caption = plainText(caption, card);
    _caption->setObjectName(QStringLiteral("previewCaption"));
    QFont f = _caption->font();
    f.setPixelSize(12);
    f.setWeight(QFont::Bold);
    _caption->setFont(f);
    Look::setTextColor(_caption, p);
    _preview->addWidget(_caption);
    cl->addLayout(_preview, 1);
    _body->addWidget(card);

    // This column holds only the scroll area, and it is what `setWatch` attaches the draft watch
    // to.
    auto* frame = new QWidget;
    _frame = new QVBoxLayout(frame);
    _frame->setContentsMargins(0, 0, 0, 0);
    _frame->setSpacing(0);
    _frame->addWidget(scroll, 1);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new CScaffold(new CAppBar2(title, {save}), frame));
}

void ThenEditorPage::setWatch(DraftWatch* watch) {
    // Only the first watch that is not null is kept; later calls change nothing.
    if (!watch || _watch) return;
    _watch = watch;
    watch->attachTo(_frame, [this](const Json& stored) {
        const std::unique_ptr<ThenBase> action = ThenBase::fromMap(stored);
        // The page edits one kind; an action of another kind there is left to the rule editor.
        if (!action || action->getType() != record()->getType()) return false;
        // Old errors refer to the replaced values, so they are cleared before `load`. `refresh`
        // then redraws the preview and the error labels from the restored fields.
        _errors = {};
        load(*action);
        refresh();
        if (auto* scaffold = findChild<CScaffold*>()) scaffold->restartDraft();
        return true;
    });
}

void ThenEditorPage::setPreviewIcon(const QString& glyph) { _icon->setName(glyph); }

// Each subclass calls this at the end of its constructor, after all its fields exist, so
// `followFields` can find them.
void ThenEditorPage::startDraft() {
    if (auto* scaffold = findChild<CScaffold*>()) scaffold->followFields(this);
    // The preview is made from the fields: a new language makes it again.
    onLanguageChange(this, [this] { refresh(); });
}

// Empty when the section has no message field, as with cloud SMS.
QString MessageSection::text() const { return message ? message->toPlainText() : QString(); }

// Must run before any `refreshMessage`, which uses `box` without checking it.
void ThenEditorPage::addMessagePreview(MessageSection& m) {
    m.box = new MessagePreview(_body->parentWidget());
    _preview->addWidget(m.box);
}

void ThenEditorPage::addMessageSection(MessageSection& m, const QString& heading, const QString& text,
                                       const QString& hint) {
    QWidget* page = _body->parentWidget();
    _body->addWidget(sectionLabel(heading, page));
    // The handlers keep a reference to `m`, so the section must live as long as the page; every
    // subclass shown passes its `_msg` member. The toggle starts from `m.dyn`, so set that first.
    m.toggle = new AutoMessageToggle(
        m.dyn,
        [this, &m](bool on) {
            m.dyn = on;
            refresh();
        },
        page);
    _body->addWidget(m.toggle);
    m.field = messageBlock(&m.message, text, hint, page);
    _body->addWidget(m.field.block);
    // Changing the text clears the message error, so it disappears as soon as the user starts
    // fixing it.
    connect(m.message, &QPlainTextEdit::textChanged, this, [this] {
        _errors.message.reset();
        refresh();
    });
}

// Checks for a toggle and a field first, because a page without a message section has neither.
void ThenEditorPage::loadMessage(MessageSection& m, bool dyn, const QString& text) {
    m.dyn = dyn;
    if (m.toggle) m.toggle->setOn(dyn);
    if (m.message) m.message->setPlainText(text);
}

// The preview is always updated. The field is hidden while the device writes the message, and its
// error is shown only when the field exists.
void ThenEditorPage::refreshMessage(const MessageSection& m) {
    m.box->show(m.dyn, m.text());
    if (!m.message) return;
    m.field.block->setVisible(!m.dyn);
    showFieldError(m.message, m.field.error, _errors.message);
}

// Adds the large number line to the preview and the phone field to the body.
PhoneEditorPage::PhoneEditorPage(const QString& title, const QString& caption, const QString& phone,
                                 QWidget* parent)
    : ThenEditorPage(title, caption, parent) {
    QWidget* page = body()->parentWidget();
    _shownPhone = phonePreviewLabel(page);
    preview()->addWidget(_shownPhone);
    _phoneField = phoneBlock(&_phone, phone, page);
    body()->addWidget(_phoneField.block);
    // `textChanged` also fires when `load` sets the text, so a restored number refreshes the
    // preview too.
    connect(_phone, &QLineEdit::textChanged, this, [this] {
        _errors.phone.reset();
        refresh();
    });
}

void PhoneEditorPage::refreshPhone() {
    showPhone(_shownPhone, _phone->text());
    showFieldError(_phone, _phoneField.error, _errors.phone);
}

void ThenEditorPage::onDone() {
    // `save()` checks the fields and writes them into the action. A notice, if there is one, goes
    // to a snackbar, and the field errors appear through `refresh`.
    _errors = save();
    if (!_errors.ok()) {
        if (_errors.notice) Snackbars::error(*_errors.notice);
        refresh();
        return;
    }
    // On success the result is the edited action, which `open` then returns.
    const std::shared_ptr<ThenBase> saved = record();
    // Never the number or the text of the action.
    LogA::i(rule_edit::actionLogLine(*saved));
    *_result = saved;
    PageRoute::close(this);
}

QCoro::Task<ThenPtr> ThenEditorPage::open(QWidget* opener, ThenEditorPage* page) {
    // The result is read through a shared pointer taken before the push, not through the page.
    // Unless `onDone` stored an action, it stays as it was.
    const std::shared_ptr<ThenPtr> result = page->_result;
    QCoro::Task<void> showing = PageRoute::pushAndWait(PageRoute::navigatorFor(opener), page);
    co_await std::move(showing);
    co_return *result;
}

MessagePreview::MessagePreview(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("messageBox"));
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(10, 8, 10, 8);
    lay->setSpacing(8);
    _sparkle = new Glyph(QStringLiteral("auto_awesome"), 18, tertiary(), this);
    lay->addWidget(_sparkle, 0, Qt::AlignTop);
    _text = plainText({}, this);
    _text->setObjectName(QStringLiteral("messageText"));
    _text->setWordWrap(true);
    lay->addWidget(_text, 1);
}

// The sparkle shows only for a message the device writes. The text is italic for that case and for
// an empty message, and upright only for typed text, which is shown trimmed.
void MessagePreview::show(bool dyn, const QString& message) {
    const QString trimmed = message.trimmed();
    _sparkle->setVisible(dyn);
    QFont f = _text->font();
    f.setItalic(dyn || trimmed.isEmpty());
    _text->setFont(f);
    if (dyn)
        _text->setText(QCoreApplication::translate("ThenEditorFrame",
                                                   "Device generates the message based on the trigger"));
    else if (trimmed.isEmpty())
        _text->setText(QCoreApplication::translate("ThenEditorFrame", "(no message)"));
    else
        _text->setText(trimmed);
}

QString MessagePreview::text() const { return _text->text(); }

// The whole frame is the control. The switch inside takes no focus, so keyboard focus stays on the
// frame.
AutoMessageToggle::AutoMessageToggle(bool on, std::function<void(bool)> onChanged, QWidget* parent)
    : QFrame(parent), _on(on), _onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("autoMessage"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(12, 10, 12, 10);
    lay->setSpacing(10);
    lay->addWidget(new Glyph(QStringLiteral("auto_awesome"), 22, tertiary(), this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = plainText(QCoreApplication::translate("ThenEditorFrame", "Auto message"), this);
    QFont tf = title->font();
    tf.setWeight(QFont::Bold);
    title->setFont(tf);
    texts->addWidget(title);
    texts->addWidget(mutedLine(
        QCoreApplication::translate("ThenEditorFrame", "Device generates the message based on the trigger"),
        true, this));
    lay->addLayout(texts, 1);
    _switch = new SwitchButton(this);
    _switch->setObjectName(QStringLiteral("autoSwitch"));
    _switch->setFocusPolicy(Qt::NoFocus);
    connect(_switch, &QAbstractButton::clicked, this, [this] {
        // The click has already flipped the switch, so it is set back to `_on` first. The change
        // then goes through `flip`, the one place that changes the state and notifies.
        _switch->setChecked(_on);
        flip();
    });
    lay->addWidget(_switch);
    setOn(on);
}

// Does not call `_onChanged`; loading uses this, while user actions go through `flip`.
void AutoMessageToggle::setOn(bool on) {
    _on = on;
    _switch->setChecked(on);
    Look::setState(this, "on", on);
}

void AutoMessageToggle::flip() {
    setOn(!_on);
    if (_onChanged) _onChanged(_on);
}

void AutoMessageToggle::mouseReleaseEvent(QMouseEvent* e) {
    // Like `TapCardFrame`, the toggle flips only when the left button is released inside it, and
    // Enter, Return or Space also flip it.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) flip();
    QFrame::mouseReleaseEvent(e);
}

void AutoMessageToggle::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        flip();
        return;
    }
    QFrame::keyPressEvent(e);
}

// ---- switch -------------------------------------------------------------------------------------

IFTT_thenSwitchV::IFTT_thenSwitchV(std::shared_ptr<ThenSwitch> action, ModuleVmPtr module, QWidget* parent)
    : ThenEditorPage(tr("Set Output"), tr("When triggered"), parent),
      _action(std::move(action)),
      _module(module ? std::move(module) : std::make_shared<const ModuleVM>()),
      _output(_action->i),
      _state(_action->s) {
    // With no module, an empty `ModuleVM` stands in, so `_module->` is always valid. `_output` and
    // `_state` start from the action's `i` and `s`.
    setObjectName(QStringLiteral("IFTT_thenSwitchV"));
    QWidget* page = body()->parentWidget();
    _headline = plainText({}, page);
    _headline->setObjectName(QStringLiteral("headline"));
    _headline->setWordWrap(true);
    QFont hf = _headline->font();
    hf.setPixelSize(17);
    hf.setWeight(QFont::Bold);
    _headline->setFont(hf);
    preview()->addWidget(_headline);
    _details = plainText({}, page);
    _details->setObjectName(QStringLiteral("details"));
    Look::setTextColor(_details, muted());
    preview()->addWidget(_details);

    body()->addWidget(sectionLabel(tr("Output"), page));
    // With no output list, or an empty one, the page shows a hint instead of chips.
    const std::vector<ModuleDOut> outs = _module->douts ? *_module->douts : std::vector<ModuleDOut>{};
    if (outs.empty()) {
        _noOutputs = sched_parts::hint(tr("No outputs available on this device."), muted(), page);
        _noOutputs->setObjectName(QStringLiteral("noOutputs"));
        body()->addWidget(_noOutputs);
    } else {
        auto* flow = new FlowRow(8, page);
        for (const ModuleDOut& out : outs) {
            // A button reads "&" as a shortcut mark; a name shows as it is.
            auto* chip = new QPushButton(
                QString(outputName(out)).replace(QLatin1Char('&'), QStringLiteral("&&")), flow);
            chip->setObjectName(QStringLiteral("outputChip"));
            // The output's id is kept on the chip; `refresh` compares it with the chosen output.
            chip->setProperty("outputIndex", QVariant::fromValue<qint64>(out.id));
            chip->setProperty("outputChip", true);
            chip->setCursor(Qt::PointingHandCursor);
            // Checked while chosen, so that a changed choice counts in the draft.
            chip->setCheckable(true);
            const int64_t id = out.id;
            connect(chip, &QPushButton::clicked, this, [this, id] {
                _output = id;
                refresh();
            });
            flow->addItem(chip);
            _chips.push_back(chip);
        }
        body()->addWidget(flow);
    }

    body()->addWidget(sectionLabel(tr("Action"), page));
    auto* states = new QHBoxLayout;
    states->setSpacing(8);
    // The index of each entry is the state code it sets: 0 Off, 1 On, 2 Toggle. `refresh` and the
    // click handler rely on this order.
    const struct {
        const char* glyph;
        QString label;
        QColor colour;
    } pills[] = {{"toggle_off", tr("Off"), error()},
                 {"toggle_on", tr("On"), primary()},
                 {"swap_horiz", tr("Toggle"), tertiary()}};
    for (int s = 0; s < 3; ++s) {
        auto* pillButton =
            new ConditionPill(QString::fromLatin1(pills[s].glyph), pills[s].label, pills[s].colour, page);
        pillButton->setObjectName(QStringLiteral("statePill%1").arg(s));
        connect(pillButton, &QPushButton::clicked, this, [this, s] {
            _state = s;
            refresh();
        });
        states->addWidget(pillButton, 1);
        _pills.push_back(pillButton);
    }
    body()->addLayout(states);

    body()->addWidget(sectionLabel(tr("Timing"), page));
    // Moves the given field into a rounded row with an icon, a title over a subtitle, and a "sec"
    // suffix.
    const auto timingRow = [&](const QString& glyph, const QColor& colour, const QString& title,
                               const QString& sub, QLineEdit* field) {
        QVBoxLayout* box = nullptr;
        QFrame* frame = roundedBox(page, &box, QStringLiteral("timingRow"));
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(new Glyph(glyph, 22, colour, frame));
        QVBoxLayout* texts = titleOverLine(title, sub, false, frame);
        texts->setSpacing(1);
        row->addLayout(texts, 1);
        auto* fieldBox = new QHBoxLayout;
        fieldBox->setSpacing(4);
        field->setParent(frame);
        fieldBox->addWidget(field);
        auto* suffix = plainText(QStringLiteral("sec"), frame);
        Look::setTextColor(suffix, muted());
        fieldBox->addWidget(suffix);
        row->addLayout(fieldBox);
        box->addLayout(row);
        body()->addWidget(frame);
    };
    // Both fields are 92 px wide and show `dur` and `del` as seconds text.
    _duration = digitField(QStringLiteral("durationField"), rule_edit::secondsText(_action->dur), 122 - 30,
                           Qt::AlignTrailing | Qt::AlignVCenter, page);
    _delay = digitField(QStringLiteral("delayField"), rule_edit::secondsText(_action->del), 122 - 30,
                        Qt::AlignTrailing | Qt::AlignVCenter, page);
    timingRow(QStringLiteral("timer"), primary(), tr("Duration"), tr("Run for"), _duration);
    timingRow(QStringLiteral("hourglass_empty"), tertiary(), tr("Delay"), tr("Wait before running"), _delay);
    connect(_duration, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(_delay, &QLineEdit::textChanged, this, [this] { refresh(); });
    body()->addStretch(1);
    refresh();
    startDraft();
}

// A name that is missing or empty falls back to "Output" followed by the number from `itemNumber`.
QString IFTT_thenSwitchV::outputName(const ModuleDOut& out) const {
    if (out.name && !out.name->isEmpty()) return *out.name;
    return tr("Output %1").arg(itemNumber(out.id));
}

// Returns the chosen id only if the module still has that output. An unknown id leaves no chip
// selected, but `_output` keeps it and passes it to `save`.
std::optional<int64_t> IFTT_thenSwitchV::shownOutput() const {
    if (!_output || !_module->douts) return std::nullopt;
    for (const ModuleDOut& out : *_module->douts)
        if (out.id == *_output) return out.id;
    return std::nullopt;
}

QPushButton* IFTT_thenSwitchV::statePill(int state) const {
    // A state outside the pill range gives null.
    return state >= 0 && state < static_cast<int>(_pills.size()) ? _pills[static_cast<std::size_t>(state)]
                                                                 : nullptr;
}

void IFTT_thenSwitchV::refresh() {
    const std::optional<int64_t> shown = shownOutput();
    for (QPushButton* chip : _chips) {
        const bool selected = shown && chip->property("outputIndex").toLongLong() == *shown;
        chip->setIcon(MaterialIcons::icon(
            selected ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"),
            selected ? primary() : muted(), 18));
        chip->setChecked(selected);
        Look::setState(chip, "selected", selected);
    }
    for (int s = 0; s < static_cast<int>(_pills.size()); ++s)
        _pills[static_cast<std::size_t>(s)]->setSelected(_state == s);

    // Any state other than 1 or 2 shows the "off" icon.
    setPreviewIcon(_state == 2   ? QStringLiteral("swap_horiz")
                   : _state == 1 ? QStringLiteral("toggle_on")
                                 : QStringLiteral("toggle_off"));
    // With no matching output, the headline uses the word "Output".
    QString name = tr("Output");
    if (shown)
        for (const ModuleDOut& out : *_module->douts)
            if (out.id == *shown) name = outputName(out);
    const QString word = _state == 0   ? tr("Off")
                         : _state == 1 ? tr("On")
                         : _state == 2 ? tr("Toggle")
                                       : QStringLiteral("...");
    // The arrow points the way the page reads. For an output named "Pump" set to On, the headline
    // is "Pump → On", or "Pump ← On" right to left. Toggle uses a sentence of its own.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    _headline->setText(_state == 2 ? tr("Toggle output %1").arg(name)
                                   : name + (rtl ? QStringLiteral(" ← ") : QStringLiteral(" → ")) + word);
    QStringList details;
    // Only values above zero appear. A duration of "5" with an empty delay gives "for 5 seconds";
    // with both set, the two parts are joined by " · ".
    const std::optional<int64_t> dur = rule_edit::readSeconds(_duration->text());
    const std::optional<int64_t> del = rule_edit::readSeconds(_delay->text());
    if (dur && *dur > 0) details << tr("for %1 seconds").arg(*dur);
    if (del && *del > 0) details << tr("after %1 seconds delay").arg(*del);
    _details->setText(details.join(QStringLiteral(" · ")));
    _details->setVisible(!details.isEmpty());
}

void IFTT_thenSwitchV::load(const ThenBase& stored) {
    *_action = static_cast<const ThenSwitch&>(stored);
    _output = _action->i;
    _state = _action->s;
    _duration->setText(rule_edit::secondsText(_action->dur));
    _delay->setText(rule_edit::secondsText(_action->del));
}

rule_edit::EditorErrors IFTT_thenSwitchV::save() {
    // The raw field texts are passed on; `saveSwitch` reads and checks them.
    return rule_edit::saveSwitch(*_action, {_output, _state, _duration->text(), _delay->text()});
}

// ---- notification -------------------------------------------------------------------------------

IFTT_thenNotifyV::IFTT_thenNotifyV(std::shared_ptr<ThenNotify> action, QWidget* parent)
    : ThenEditorPage(tr("Then Message"), tr("Will push notification"), parent), _action(std::move(action)) {
    setObjectName(QStringLiteral("IFTT_thenNotifyV"));
    setPreviewIcon(QStringLiteral("notifications"));
    // `dyn` is set before the sections are built, because the toggle and the preview start from
    // it.
    _msg.dyn = _action->dyn;
    addMessagePreview(_msg);
    addMessageSection(_msg, tr("Message"), _action->message.value_or(QString()),
                      tr("Type the notification message..."));
    body()->addStretch(1);
    refresh();
    startDraft();
}

void IFTT_thenNotifyV::refresh() { refreshMessage(_msg); }

void IFTT_thenNotifyV::load(const ThenBase& stored) {
    *_action = static_cast<const ThenNotify&>(stored);
    loadMessage(_msg, _action->dyn, _action->message.value_or(QString()));
}

rule_edit::EditorErrors IFTT_thenNotifyV::save() {
    return rule_edit::saveNotify(*_action, {QString(), _msg.text(), _msg.dyn});
}

// ---- SMS ----------------------------------------------------------------------------------------

IFTT_thenSmsV::IFTT_thenSmsV(std::shared_ptr<ThenSms> action, QWidget* parent)
    : PhoneEditorPage(action->getType() == ThenType::CLOUD_SMS ? tr("Cloud SMS") : tr("Send SMS"),
                      tr("Will SMS to"), action->ph.value_or(QString()), parent),
      _action(std::move(action)) {
    setObjectName(QStringLiteral("IFTT_thenSmsV"));
    setPreviewIcon(isCloud() ? QStringLiteral("cloud") : QStringLiteral("sms"));
    // Cloud SMS always uses a message written by the device and gets no message section. Its
    // `_msg.message` stays null, so `text()` is empty.
    _msg.dyn = isCloud() || _action->dyn;
    addMessagePreview(_msg);
    if (!isCloud()) {
        body()->addSpacing(8);
        addMessageSection(_msg, tr("Message"), _action->message.value_or(QString()),
                          tr("Type the SMS message..."));
    }
    body()->addStretch(1);
    refresh();
    startDraft();
}

bool IFTT_thenSmsV::isCloud() const { return _action->getType() == ThenType::CLOUD_SMS; }

void IFTT_thenSmsV::refresh() {
    refreshPhone();
    refreshMessage(_msg);
}

void IFTT_thenSmsV::load(const ThenBase& stored) {
    *_action = static_cast<const ThenSms&>(stored);
    _phone->setText(rule_edit::filterPhoneText(_action->ph.value_or(QString())));
    // On load, cloud SMS again forces `dyn` to true, whatever the stored flag says.
    loadMessage(_msg, isCloud() || _action->dyn, _action->message.value_or(QString()));
}

rule_edit::EditorErrors IFTT_thenSmsV::save() {
    return rule_edit::saveSms(*_action, {_phone->text(), _msg.text(), _msg.dyn});
}

// ---- call ---------------------------------------------------------------------------------------

IFTT_thenCallV::IFTT_thenCallV(std::shared_ptr<ThenCall> action, QWidget* parent)
    : PhoneEditorPage(tr("Make a call"), tr("Will call"), action->ph.value_or(QString()), parent),
      _action(std::move(action)),
      _missed(_action->dur >= 1) {
    setObjectName(QStringLiteral("IFTT_thenCallV"));
    setPreviewIcon(QStringLiteral("phone_in_talk"));
    QWidget* page = body()->parentWidget();
    _modeLine = plainText({}, page);
    _modeLine->setObjectName(QStringLiteral("modeLine"));
    Look::setTextColor(_modeLine, muted());
    preview()->addWidget(_modeLine);

    body()->addSpacing(8);
    body()->addWidget(sectionLabel(tr("Call mode"), page));
    const auto modeCard = [&](const QString& name, const QString& glyph, const QString& title,
                              const QString& text, bool missed) {
        // Each card sets the mode it stands for when tapped.
        auto* card = new TapCardFrame([this, missed] { setMissedCall(missed); }, page);
        card->setObjectName(name);
        auto* lay = new QHBoxLayout(card);
        lay->setContentsMargins(12, 10, 12, 10);
        lay->setSpacing(10);
        lay->addWidget(new CircleBadge(38, glyph, 20, primary(), false, card), 0, Qt::AlignTop);
        QVBoxLayout* texts = titleOverLine(title, text, true, card);
        texts->setSpacing(2);
        lay->addLayout(texts, 1);
        auto* radio = new Glyph(QStringLiteral("radio_button_unchecked"), 22, muted(), card);
        radio->setObjectName(QStringLiteral("radio"));
        lay->addWidget(radio);
        body()->addWidget(card);
        return card;
    };
    _keepCard =
        modeCard(QStringLiteral("keepConnected"), QStringLiteral("call_made"), tr("Keep connected"),
                 tr("The device keeps the line open until you hang up. Use it when you want to listen in or "
                    "talk back."),
                 false);
    _missedCard =
        modeCard(QStringLiteral("missedCall"), QStringLiteral("phone_missed"), tr("Missed call alert"),
                 tr("The device rings for the chosen duration, then hangs up."), true);

    QVBoxLayout* box = nullptr;
    auto* ringFrame = roundedBox(page, &box, QStringLiteral("ringRow"));
    _ringRow = ringFrame;
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(new Glyph(QStringLiteral("timer"), 22, primary(), ringFrame));
    auto* label = plainText(tr("Ring duration (seconds)"), ringFrame);
    label->setWordWrap(true);
    row->addWidget(label, 1);
    // The ring field shows the stored duration in missed-call mode; otherwise it offers 15.
    _ring = digitField(QStringLiteral("ringField"),
                       _missed ? QString::number(_action->dur) : QStringLiteral("15"), 80, Qt::AlignCenter,
                       ringFrame);
    row->addWidget(_ring);
    auto* suffix = plainText(tr("seconds"), ringFrame);
    Look::setTextColor(suffix, muted());
    row->addWidget(suffix);
    box->addLayout(row);
    _ringField.error = errorLabel(ringFrame);
    box->addWidget(_ringField.error);
    body()->addWidget(ringFrame);
    connect(_ring, &QLineEdit::textChanged, this, [this] {
        _errors.duration.reset();
        refresh();
    });
    body()->addStretch(1);
    refresh();
    startDraft();
}

void IFTT_thenCallV::setMissedCall(bool missed) {
    _missed = missed;
    refresh();
}

void IFTT_thenCallV::refresh() {
    refreshPhone();
    if (_missed) {
        // A ring text that cannot be read shows as 0 in the preview, as in "for 0 seconds".
        const int64_t seconds = rule_edit::readSeconds(_ring->text()).value_or(0);
        _modeLine->setText(tr("Missed call alert") + QStringLiteral(" · ") +
                           tr("for %1 seconds").arg(seconds));
    } else {
        _modeLine->setText(tr("Keep connected"));
    }
    for (QFrame* card : {_keepCard, _missedCard}) {
        // Exactly one card is current: the missed-call card when `_missed` is set, the
        // keep-connected card otherwise.
        const bool current = (card == _missedCard) == _missed;
        Look::setState(card, "current", current);
        if (auto* radio = card->findChild<Glyph*>(QStringLiteral("radio"))) {
            radio->setName(current ? QStringLiteral("radio_button_checked")
                                   : QStringLiteral("radio_button_unchecked"));
            radio->setColor(current ? primary() : muted());
        }
    }
    // The ring duration row is shown only in missed-call mode.
    _ringRow->setVisible(_missed);
    showFieldError(_ring, _ringField.error, _errors.duration);
}

void IFTT_thenCallV::load(const ThenBase& stored) {
    *_action = static_cast<const ThenCall&>(stored);
    _phone->setText(rule_edit::filterPhoneText(_action->ph.value_or(QString())));
    _missed = _action->dur >= 1;
    // Loading a keep-connected action resets the ring field to 15, as the constructor does.
    _ring->setText(_missed ? QString::number(_action->dur) : QStringLiteral("15"));
}

rule_edit::EditorErrors IFTT_thenCallV::save() {
    return rule_edit::saveCall(*_action, {_phone->text(), _missed, _ring->text()});
}

// ---- opening by kind ----------------------------------------------------------------------------

QCoro::Task<ThenPtr> editThenAction(QWidget* opener, ThenPtr action, ModuleVmPtr module,
                                    std::function<DraftWatch*()> watch) {
    // A null action opens nothing and returns an empty action.
    if (!action) co_return ThenPtr();
    // Every editor works on its own copy: the action in the rule stays until the copy comes back.
    std::shared_ptr<ThenBase> copy(action->clone());
    ThenEditorPage* page = nullptr;
    // The kinds from SWITCH to CALL open an editor page on the copy. The other listed kinds go to
    // pickers, which build a new action from the current value; the schedule and scene pickers get
    // only the module. Any other kind returns an empty action.
    switch (action->getType().code()) {
        case ThenType::SWITCH:
            page = new IFTT_thenSwitchV(std::static_pointer_cast<ThenSwitch>(copy), module);
            break;
        case ThenType::NOTIFY:
            page = new IFTT_thenNotifyV(std::static_pointer_cast<ThenNotify>(copy));
            break;
        case ThenType::SMS:
        case ThenType::CLOUD_SMS:
            page = new IFTT_thenSmsV(std::static_pointer_cast<ThenSms>(copy));
            break;
        case ThenType::CALL:
            page = new IFTT_thenCallV(std::static_pointer_cast<ThenCall>(copy));
            break;
        case ThenType::SECURITY_STATE: {
            QCoro::Task<ThenPtr> picking =
                rule_pickers::selectSecurityState(static_cast<const ThenSecurityState&>(*action).s);
            co_return co_await std::move(picking);
        }
        case ThenType::SCHED: {
            QCoro::Task<ThenPtr> picking = rule_pickers::pickSchedule(module);
            co_return co_await std::move(picking);
        }
        case ThenType::SCENE: {
            QCoro::Task<ThenPtr> picking = rule_pickers::pickScene(module);
            co_return co_await std::move(picking);
        }
        case ThenType::IR_SEND: {
            QCoro::Task<ThenPtr> picking =
                rule_pickers::pickIrCode(module, static_cast<const ThenIRSend&>(*action).irid);
            co_return co_await std::move(picking);
        }
        case ThenType::DELAY: {
            QCoro::Task<ThenPtr> picking =
                rule_pickers::editDelay(static_cast<const ThenDelay&>(*action).del);
            co_return co_await std::move(picking);
        }
        default:
            co_return ThenPtr();
    }
    // Only editor pages get a draft watch, and the factory is called only for them. A null watch
    // is ignored by `setWatch`.
    if (watch) page->setWatch(watch());
    QCoro::Task<ThenPtr> editing = ThenEditorPage::open(opener, page);
    co_return co_await std::move(editing);
}
