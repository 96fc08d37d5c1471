/*
 * Provides building blocks for editor pages. IconPickRow shows the chosen card icon, or a fallback
 * when none is chosen, and on click or key opens dEditIcon, then redraws and emits iconChanged
 * with the new choice. ChoiceField pairs a label and a combo box of int values with an error line
 * that validate shows and a new selection hides. buildEditorFrame stacks the given sections and
 * the save button in a scroll area, can add an unscrolled top widget, and puts the result in a
 * CScaffold filling the page.
 */
#include "editors/EditorKit.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "cards/CardIcon.h"
#include "dialogs/EditIconDialog.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "wids/AppCard.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"
#include "wids/IconService.h"

IconPickRow::IconPickRow(const QString& title, std::optional<int64_t> icon, const CIcon& fallback,
                         std::vector<const CIcon*> offered, QWidget* parent)
    : QWidget(parent), _icon(icon), _fallback(fallback), _offered(std::move(offered)) {
    setObjectName(QStringLiteral("editor-icon-row"));
    setCursor(Qt::PointingHandCursor);
    // Strong focus lets the row take keyboard focus, so keyPressEvent can open the picker.
    setFocusPolicy(Qt::StrongFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 12, 8);
    auto* label = new QLabel(title, this);
    row->addWidget(label, 1);
    _iconHolder = new QWidget(this);
    _iconHolder->setFixedSize(32, 32);
    // Constructing the layout with the holder as parent installs it as the holder's layout, which
    // showIcon relies on.
    new QHBoxLayout(_iconHolder);
    _iconHolder->layout()->setContentsMargins(0, 0, 0, 0);
    row->addWidget(_iconHolder);
    // The chevron points toward the end side.
    const bool rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    row->addWidget(new Glyph(rtl ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"), 20,
                             std::nullopt, this));
    showIcon();
}

void IconPickRow::setIcon(std::optional<int64_t> icon) {
    _icon = icon;
    showIcon();
}

void IconPickRow::showIcon() {
    // Deletes each previous icon widget with its layout item, so the holder never stacks two
    // icons.
    while (QLayoutItem* item = _iconHolder->layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // With no chosen icon the fallback is drawn, at 32 pixels to fill the 32×32 holder.
    const CIcon& shown = _icon ? cardIcon(*_icon) : _fallback;
    IconArgs args;
    args.size = 32;
    args.color = AppTheme::color(AppTheme::scheme().primary);
    QWidget* view = IconService::getIcon(shown, args, _iconHolder);
    view->setObjectName(QStringLiteral("editor-icon"));
    view->setAccessibleName(shown.name);
    _iconHolder->layout()->addWidget(view);
}

void IconPickRow::pick() {
    QPointer<IconPickRow> self(this);
    // The coroutine lambda takes its inputs as parameters rather than captures, because parameters
    // are copied into the coroutine frame, while captures live in the lambda object, which is gone
    // once run returns.
    auto run = [](QPointer<IconPickRow> self, const CIcon* current,
                  std::vector<const CIcon*> offered) -> QCoro::Task<void> {
        EditIconArgs args;
        args.icons = std::move(offered);
        args.type = dEditCardType_t::icon_only;
        QCoro::Task<std::optional<EditIconResult>> asking = dEditIcon(current, std::move(args));
        const std::optional<EditIconResult> result = co_await std::move(asking);
        // A cancelled picker or a row deleted meanwhile changes nothing and emits nothing.
        if (!result || !self) co_return;
        // A result that carries no icon clears the choice, so the fallback is shown again.
        self->_icon = result->icon ? std::optional<int64_t>(result->icon->code) : std::nullopt;
        self->showIcon();
        Q_EMIT self->iconChanged(self->_icon);
    };
    const CIcon* current = _icon ? &cardIcon(*_icon) : &_fallback;
    spawn(run(self, current, _offered));
}

void IconPickRow::mouseReleaseEvent(QMouseEvent* e) {
    // Only a release inside the row opens the picker, so dragging off the row before letting go
    // does nothing.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        pick();
        e->accept();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

void IconPickRow::keyPressEvent(QKeyEvent* e) {
    // Space, Return and Enter act like a click.
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        pick();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

ChoiceField::ChoiceField(const QString& objectName, const QString& label, QWidget* parent) : QWidget(parent) {
    setObjectName(objectName);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    _label = new QLabel(label, this);
    QFont lf = _label->font();
    lf.setWeight(QFont::DemiBold);
    lf.setPixelSize(13);
    _label->setFont(lf);
    col->addWidget(_label);
    _box = new QComboBox(this);
    _box->setObjectName(objectName + QStringLiteral("-box"));
    col->addWidget(_box);
    _error = new QLabel(this);
    _error->setTextFormat(Qt::PlainText);
    QPalette pal = _error->palette();
    pal.setColor(QPalette::WindowText, AppTheme::color(AppTheme::scheme().error));
    _error->setPalette(pal);
    _error->hide();
    col->addWidget(_error);
    connect(_box, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Choosing any item hides an earlier validation error; index -1, meaning no selection,
        // leaves it as it is.
        if (index >= 0) _error->hide();
    });
}

void ChoiceField::add(const QString& text, int value) { _box->addItem(text, value); }

void ChoiceField::select(std::optional<int> value) {
    // Both nullopt and a value not among the items give index -1, which leaves the box with
    // nothing selected.
    _box->setCurrentIndex(value ? _box->findData(*value) : -1);
}

std::optional<int> ChoiceField::value() const {
    if (_box->currentIndex() < 0) return std::nullopt;
    // Items are added with an int as data, so toInt returns the value given to add.
    return _box->currentData().toInt();
}

bool ChoiceField::validate(const QString& message) {
    // The message is always set but shown only when nothing is selected; with nothing selected,
    // validate(m) shows m and returns false.
    const bool ok = value().has_value();
    _error->setText(message);
    _error->setVisible(!ok);
    return ok;
}

CScaffold* buildEditorFrame(QWidget* page, const QString& title, std::vector<QWidget*> sections,
                            CEButton* save, QWidget* top) {
    auto* content = new QWidget;
    auto* lay = new QVBoxLayout(content);
    lay->setContentsMargins(16, 16, 16, 16);
    lay->setSpacing(16);
    for (QWidget* section : sections) lay->addWidget(section);
    lay->addWidget(save);
    // The stretch keeps the sections and the save button packed at the top of a tall page.
    lay->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    QWidget* body = scroll;
    // When a top widget is given, it sits above the scroll area and stays in place while the
    // content scrolls.
    if (top) {
        body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(top);
        column->addWidget(scroll, 1);
    }
    auto* scaffold = new CScaffold(new CAppBar2(title), body, page);
    // The page must not already have a layout, since this call installs one on it.
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);
    return scaffold;
}
