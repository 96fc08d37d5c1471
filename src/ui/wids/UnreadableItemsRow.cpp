/*
 * Shows a muted info row with the count of unreadable items summed over one or more ModuleVM
 * fields, hidden while the count is zero. The count comes first from the given module, then from
 * ModuleListModel::followModule by module id when the registry holds that model. setCount is the
 * one place that changes the text and the visibility. changeEvent reapplies the colours on a
 * palette change and the text on a language change.
 */
#include "wids/UnreadableItemsRow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include "home/ModuleListModel.h"
#include "registry/Registry.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/Glyph.h"

UnreadableItemsRow::UnreadableItemsRow(ModuleVmPtr module, UnreadableItems ModuleVM::*which, QWidget* parent)
    : UnreadableItemsRow(std::move(module), std::vector<UnreadableItems ModuleVM::*>{which}, parent) {}

UnreadableItemsRow::UnreadableItemsRow(ModuleVmPtr module, std::vector<UnreadableItems ModuleVM::*> which,
                                       QWidget* parent)
    : QWidget(parent), _mid(module ? module->mid : QString()), _which(std::move(which)) {
    setObjectName(QStringLiteral("unreadableItemsRow"));
    // One quiet line under the list: never takes the height the list could use.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 6, 16, 6);
    row->setSpacing(8);
    _icon = new Glyph(QStringLiteral("info"), 16, std::nullopt, this);
    _label = new QLabel(this);
    _label->setObjectName(QStringLiteral("unreadableItemsText"));
    _label->setTextFormat(Qt::PlainText);
    _label->setWordWrap(true);
    row->addWidget(_icon, 0, Qt::AlignVCenter);
    row->addWidget(_label, 1);
    restyle();
    // _count starts at -1, so this first setCount always runs, even for a count of 0, which hides
    // the row.
    setCount(module ? countOf(*module) : 0);
    // Without a ModuleListModel in the registry the row keeps its starting count.
    if (auto* list = Registry::I().tryGet<ModuleListModel>())
        list->followModule(this, _mid, [this](const ModuleVmPtr& m) { follow(m); });
}

QString UnreadableItemsRow::textFor(int count) {
    // One item gets its own string; every other count goes through the %n plural form.
    if (count == 1) return tr("1 item this app can't show");
    return tr("%n items this app can't show", nullptr, count);
}

QString UnreadableItemsRow::text() const { return _label->text(); }

int UnreadableItemsRow::countOf(const ModuleVM& module) const {
    int count = 0;
    // Each member pointer picks one UnreadableItems field; counts of 2 and 1 give 3.
    for (UnreadableItems ModuleVM::*which : _which) count += (module.*which).count;
    return count;
}

void UnreadableItemsRow::follow(const ModuleVmPtr& module) {
    // A module that left the list keeps the last count: the screen still shows its last state.
    if (module) setCount(countOf(*module));
}

void UnreadableItemsRow::setCount(int count) {
    // An unchanged count returns early, so repeated notices leave text and visibility alone.
    if (count == _count) return;
    _count = count;
    _label->setText(count > 0 ? textFor(count) : QString());
    // Not yet placed on a screen: only hidden, never shown as a window of its own.
    if (parentWidget() || count <= 0) setVisible(count > 0);
}

void UnreadableItemsRow::restyle() {
    const QColor muted = AppTheme::color(AppTheme::scheme().onSurfaceVariant);
    _icon->setColor(muted);
    Look::setTextColor(_label, muted);
}

void UnreadableItemsRow::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::PaletteChange) restyle();
    // Rebuilt only while a count is shown; a zero count keeps its empty text.
    if (e->type() == QEvent::LanguageChange && _count > 0) _label->setText(textFor(_count));
}
