/*
 * Builds the list rows for a module's outputs and inputs. SubModuduleBaseV is a 56-px white
 * rounded row with a horizontal layout; the switch and input rows pass it nothing and insert their
 * own press areas into that layout. Each row keeps its module pointer and a copy of its item.
 * setOutput and setInput apply a newer model in place, rebuilding an icon or toggle only when its
 * value changed and leaving the texts to showTexts. Taps and long presses spawn Handlers
 * coroutines with the item ID and the module held at that moment.
 */
#include "modsettings/SubModuleRows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "handlers/Handlers.h"
#include "module/ModuleKit.h"
#include "utils/Async.h"
#include "utils/CIcon.h"
#include "wids/IconService.h"

namespace {

// Status color of an item that is on. statusLabel and setStatus must agree on it.
const QColor kOnText(0x36, 0x96, 0x38);

// A transparent area that reacts to a click and to a long press (right click or press-and-hold).
ModulePanel* pressArea(QWidget* content, std::function<void()> onTap, std::function<void()> onLongPress) {
    // The fill is fully transparent, so the row's white shows through. An empty callback is not
    // installed, which leaves that gesture without an action.
    ModulePanel::Look look;
    look.fill = QColor(0, 0, 0, 0);
    auto* panel = new ModulePanel(look);
    auto* lay = new QHBoxLayout(panel);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(content);
    if (onTap) panel->setOnTap(std::move(onTap));
    if (onLongPress) panel->setOnLongPress(std::move(onLongPress));
    return panel;
}

// On items are bold green; off items are medium black at 54% alpha. setStatus repeats these
// choices for later updates.
QLabel* statusLabel(const QString& text, bool on) {
    return module_kit::plainLabel(text, 12, on ? QFont::Bold : QFont::Medium,
                                  on ? kOnText : QColor(0, 0, 0, static_cast<int>(255 * 0.54)));
}

QLabel* titleLabel(const QString& text) {
    auto* l = module_kit::plainLabel(text, 15, QFont::Medium, QColor(0, 0, 0, 222));
    // The Ignored horizontal policy lets a long name shrink with the row instead of widening it.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return l;
}

QWidget* titleColumn(QLabel* title, QLabel* subtitle) {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The stretches above and below center the title and the optional subtitle vertically.
    col->addStretch(1);
    col->addWidget(title);
    if (subtitle) col->addWidget(subtitle);
    col->addStretch(1);
    return w;
}

// Uses the item's icon code when CIcon knows it. A missing or unknown code gives the fallback. The
// code is narrowed to int before the lookup.
const CIcon& iconOr(std::optional<int64_t> code, const CIcon& fallback) {
    if (code)
        if (const CIcon* c = CIcon::byCode(static_cast<int>(*code))) return *c;
    return fallback;
}

}  // namespace

// Every part is optional. The derived rows pass only nulls and insert their widgets into this
// layout afterwards, so this empty column, with stretch 1, ends up after their icon and title.
SubModuduleBaseV::SubModuduleBaseV(QWidget* leading, QWidget* title, QWidget* subtitle, QWidget* trailing,
                                   QWidget* parent)
    : QFrame(parent) {
    setFixedHeight(56);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 6, 0);
    row->setSpacing(12);
    if (leading) row->addWidget(leading);
    auto* col = new QVBoxLayout;
    col->setSpacing(0);
    if (title) col->addWidget(title);
    if (subtitle) col->addWidget(subtitle);
    row->addLayout(col, 1);
    if (trailing) row->addWidget(trailing);
}

void SubModuduleBaseV::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(rect()), 6, 6);
}

namespace {

// Puts `content` into a press area in place of what it held.
void setAreaContent(QWidget* area, QWidget* content) {
    QLayout* lay = area->layout();
    // Deletes each old widget along with its layout item, so the replaced icon or toggle does not
    // linger. The area must have a layout, as areas made by pressArea do.
    while (QLayoutItem* item = lay->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    lay->addWidget(content);
}

void setStatus(QLabel* label, const QString& text, bool on) {
    // Returns early when neither the text nor the on state changed. The on flag is a dynamic
    // property that statusLabel never sets, so a new label reads false until this sets it.
    if (label->text() == text && label->property("on").toBool() == on) return;
    label->setText(text);
    label->setProperty("on", on);
    label->setFont(module_kit::font(12, on ? QFont::Bold : QFont::Medium));
    module_kit::setTextColor(label, on ? kOnText : QColor(0, 0, 0, static_cast<int>(255 * 0.54)));
}

QWidget* outputIcon(const ModuleDOut& output) {
    IconArgs iconArgs;
    iconArgs.size = 36;
    iconArgs.color = QColor(0x2E, 0x7D, 0x32);
    return IconService::getIcon(iconOr(output.icon, CIcon::toggle1()), iconArgs);
}

// The on state only changes the glyph's color. The fixed 90×50 box keeps the trailing width the
// same each time the toggle is rebuilt.
QWidget* toggleGlyph(bool on) {
    IconArgs toggleArgs;
    toggleArgs.size = 42;
    toggleArgs.color = on ? QColor(0x38, 0x8E, 0x3C) : QColor(0, 0, 0, static_cast<int>(255 * 0.26));
    auto* glyph = IconService::getIcon(CIcon::toggle0(), toggleArgs);
    auto* toggleBox = new QWidget;
    toggleBox->setFixedSize(90, 50);
    auto* tl = new QHBoxLayout(toggleBox);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->addWidget(glyph, 0, Qt::AlignLeft | Qt::AlignVCenter);
    return toggleBox;
}

// Same scheme as outputIcon, with its own fallback icon and shade of green.
QWidget* inputIcon(const ModuleDIn& input) {
    IconArgs iconArgs;
    iconArgs.size = 36;
    iconArgs.color = QColor(0x38, 0x8E, 0x3C);
    return IconService::getIcon(iconOr(input.icon, CIcon::fromInt(88)), iconArgs);
}

}  // namespace

SubModuleSwitchV::SubModuleSwitchV(ModuleVmPtr module, const ModuleDOut& output, QWidget* parent)
    : SubModuduleBaseV(nullptr, nullptr, nullptr, nullptr, parent),
      _module(std::move(module)),
      _output(output) {
    setObjectName(QStringLiteral("SubModuleSwitchV"));
    const int64_t id = output.id;
    // The actions read the row's module when they run: the row follows newer models in place.
    auto editItem = [this, id] { spawn(Handlers::onSubmoduleOutputLongTap(_module, id)); };
    // The icon and title react only to a long press, both with the edit action. The toggle
    // switches on a tap and has a long-press action of its own.
    _icon = pressArea(outputIcon(output), {}, editItem);
    _icon->setObjectName(QStringLiteral("row-icon"));
    _titleLabel = titleLabel(QString());
    _subtitle = statusLabel(QString(), false);
    _title = pressArea(titleColumn(_titleLabel, _subtitle), {}, editItem);
    _title->setObjectName(QStringLiteral("row-title"));
    _toggle = pressArea(
        toggleGlyph(output.state == 1), [this, id] { spawn(Handlers::onSwitchTap(_module, id)); },
        [this, id] { spawn(Handlers::onSwitchLongTap(_module, id)); });
    _toggle->setObjectName(QStringLiteral("row-toggle"));
    // Runs while the labels are still empty, so the first call sets every text and status.
    showTexts();

    // SubModuduleBaseV's constructor built a QHBoxLayout, so the cast holds. The icon and title go
    // before its empty column, and the toggle goes after it.
    auto* row = static_cast<QHBoxLayout*>(layout());
    row->insertWidget(0, _icon);
    row->insertWidget(1, _title, 1);
    row->addWidget(_toggle);
}

void SubModuleSwitchV::showTexts() {
    // An output counts as on only when its state is exactly 1. An unset or empty name shows a
    // 1-based default; for example, id 0 shows as Output 1.
    const bool on = _output.state == 1;
    const QString name =
        _output.name.value_or(QString()).isEmpty() ? tr("Output %1").arg(_output.id + 1) : *_output.name;
    if (_titleLabel->text() != name) _titleLabel->setText(name);
    setStatus(_subtitle, on ? tr("On") : tr("Off"), on);
    _toggle->setProperty("on", on);
}

// The change flags are taken before _output is replaced, because they compare against the stored
// copy. A change of state rebuilds the toggle glyph in its new color. A name change reaches the
// title only through showTexts.
void SubModuleSwitchV::setOutput(ModuleVmPtr module, const ModuleDOut& output) {
    _module = std::move(module);
    const bool iconChanged = output.icon != _output.icon;
    const bool stateChanged = output.state != _output.state;
    _output = output;
    if (iconChanged) setAreaContent(_icon, outputIcon(output));
    if (stateChanged) setAreaContent(_toggle, toggleGlyph(output.state == 1));
    showTexts();
}

QString SubModuleSwitchV::titleText() const { return _titleLabel->text(); }
QString SubModuleSwitchV::subtitleText() const { return _subtitle->text(); }

SubModuleInputV::SubModuleInputV(ModuleVmPtr module, const ModuleDIn& input, QWidget* parent)
    : SubModuduleBaseV(nullptr, nullptr, nullptr, nullptr, parent),
      _module(std::move(module)),
      _input(input) {
    setObjectName(QStringLiteral("SubModuleInputV"));
    const int64_t id = input.id;
    // Inputs have no toggle. Only a long press on the icon or title does something, which is to
    // spawn the input long-tap handler.
    auto editItem = [this, id] { spawn(Handlers::onSubmoduleInputLongTap(_module, id)); };
    _icon = pressArea(inputIcon(input), {}, editItem);
    _icon->setObjectName(QStringLiteral("row-icon"));
    _titleLabel = titleLabel(QString());
    _subtitle = statusLabel(QString(), false);
    _title = pressArea(titleColumn(_titleLabel, _subtitle), {}, editItem);
    _title->setObjectName(QStringLiteral("row-title"));
    showTexts();
    auto* row = static_cast<QHBoxLayout*>(layout());
    row->insertWidget(0, _icon);
    row->insertWidget(1, _title, 1);
}

// Same naming rule as for outputs: an unnamed input with id 0 shows as Input 1.
void SubModuleInputV::showTexts() {
    const bool on = _input.state == 1;
    const QString name =
        _input.name.value_or(QString()).isEmpty() ? tr("Input %1").arg(_input.id + 1) : *_input.name;
    if (_titleLabel->text() != name) _titleLabel->setText(name);
    setStatus(_subtitle, on ? tr("Active") : tr("Inactive"), on);
}

// Only an icon change rebuilds a widget here. The state shows only in the subtitle, as Active or
// Inactive.
void SubModuleInputV::setInput(ModuleVmPtr module, const ModuleDIn& input) {
    _module = std::move(module);
    const bool iconChanged = input.icon != _input.icon;
    _input = input;
    if (iconChanged) setAreaContent(_icon, inputIcon(input));
    showTexts();
}

QString SubModuleInputV::titleText() const { return _titleLabel->text(); }
QString SubModuleInputV::subtitleText() const { return _subtitle->text(); }
