#include "automation/RuleUiParts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"
#include "utils/BidiText.h"
#include "wids/Glyph.h"

namespace rule_ui {

namespace {

// An icon and a text in one colour; a click (or Enter from the menu) triggers its entry.
class MenuEntryRow final : public QWidget {
public:
    MenuEntryRow(QAction* action, QMenu* menu, const QString& icon, const QColor& colour)
        : QWidget(menu), _action(action), _menu(menu) {
        setAttribute(Qt::WA_Hover);
        auto* lay = new QHBoxLayout(this);
        lay->setContentsMargins(14, 8, 20, 8);
        lay->setSpacing(12);
        lay->addWidget(new Glyph(icon, 20, colour, this));
        auto* label = plainText(action->text(), this);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
        lay->addWidget(label, 1);
        setAccessibleName(action->text());
        QObject::connect(menu, &QMenu::hovered, this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!underMouse() && _menu->activeAction() != _action) return;
        QPainter p(this);
        p.fillRect(rect(), AppTheme::withAlpha(AppTheme::color(AppTheme::scheme().onSurface), 0.08));
    }
    void enterEvent(QEnterEvent* e) override {
        _menu->setActiveAction(_action);
        QWidget::enterEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
        _menu->close();
        _action->trigger();
    }

private:
    QAction* _action;
    QMenu* _menu;
};

// Keeps a label's text cut to its width.
class ElideKeeper final : public QObject {
public:
    ElideKeeper(QLabel* label, QString text) : QObject(label), _label(label), _text(std::move(text)) {
        label->installEventFilter(this);
        apply();
    }
    void setText(QString text) {
        _text = std::move(text);
        apply();
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize) apply();
        return false;
    }

private:
    void apply() {
        const int width = _label->width() > 20 ? _label->width() : 10000;
        const QString shown = _label->fontMetrics().elidedText(_text, Qt::ElideRight, width);
        if (_label->text() != shown) _label->setText(shown);
        _label->setToolTip(shown == _text ? QString() : _text.toHtmlEscaped());
        _label->setAccessibleName(_text);
    }
    QLabel* _label;
    QString _text;
};

}  // namespace

void setElidedText(QLabel* label, const QString& text) {
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    label->setTextFormat(Qt::PlainText);
    label->setProperty("fullText", line);
    if (auto* keeper = label->findChild<ElideKeeper*>(QString(), Qt::FindDirectChildrenOnly)) {
        keeper->setText(line);
        return;
    }
    new ElideKeeper(label, line);
}

QLabel* pill(const QString& text, const QColor& colour, QWidget* parent) {
    auto* l = plainText(text, parent);
    l->setObjectName(QStringLiteral("pill"));
    QFont f = l->font();
    f.setPixelSize(11);
    f.setWeight(QFont::Bold);
    l->setFont(f);
    l->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2; border-radius: 8px; padding: 1px 7px; }")
            .arg(colour.name(), rgba(colour, 0.14)));
    return l;
}

QAction* menuEntry(QMenu* menu, const QString& value, const QString& icon, const QString& text,
                   const QColor& colour) {
    auto* a = new QWidgetAction(menu);
    a->setText(text);
    a->setData(value);
    a->setDefaultWidget(new MenuEntryRow(a, menu, icon, colour));
    menu->addAction(a);
    return a;
}

QPushButton* saveButton(const QString& label, QWidget* parent) {
    auto* save = new QPushButton(label, parent);
    save->setObjectName(QStringLiteral("saveButton"));
    save->setProperty("variant", QStringLiteral("text"));
    save->setIcon(MaterialIcons::icon(QStringLiteral("check"), primary(), 20));
    save->setCursor(Qt::PointingHandCursor);
    return save;
}

QPushButton* addButton(const QString& label, const QColor& accent, std::function<void()> action,
                       QWidget* parent) {
    auto* b = new QPushButton(parent);
    sched_parts::setGlyphLabel(b, QStringLiteral("add"), accent, label);
    b->setObjectName(QStringLiteral("addButton"));
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(42);
    b->setStyleSheet(QStringLiteral("QPushButton#addButton { color: %1; background: transparent; border: 1px "
                                    "solid %1; border-radius: 12px; font-weight: 600; padding: 6px 12px; }"
                                    "QPushButton#addButton:hover { background: %2; }"
                                    "QPushButton#addButton:focus { border: 2px solid %1; }")
                         .arg(accent.name(), rgba(accent, 0.08)));
    QObject::connect(b, &QPushButton::clicked, b, [action = std::move(action)] { action(); });
    return b;
}

QFrame* outlinedBox(QWidget* parent, QVBoxLayout** layout, const QString& objectName) {
    auto* box = new QFrame(parent);
    box->setObjectName(objectName);
    const M3Scheme& s = AppTheme::scheme();
    box->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 14px; }")
            .arg(objectName, AppTheme::color(s.surfaceContainerLow).name(),
                 AppTheme::color(s.outlineVariant).name()));
    auto* lay = new QVBoxLayout(box);
    lay->setContentsMargins(12, 10, 12, 10);
    lay->setSpacing(8);
    if (layout) *layout = lay;
    return box;
}

void showFieldError(QWidget* field, QLabel* errorLabel, const std::optional<QString>& error) {
    errorLabel->setVisible(error.has_value());
    errorLabel->setText(error.value_or(QString()));
    errorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(rule_ui::error().name()));
    field->setProperty("hasError", error.has_value());
    const QString name = field->objectName();
    field->setStyleSheet(error ? QStringLiteral("#%1 { border: 1px solid %2; border-radius: 8px; }")
                                     .arg(name, rule_ui::error().name())
                               : QString());
}

QString ltr(const QString& text) { return BidiText::ltr(text); }

}  // namespace rule_ui

TapCardFrame::TapCardFrame(std::function<void()> onTap, QWidget* parent)
    : QFrame(parent), _onTap(std::move(onTap)) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void TapCardFrame::tap() {
    if (_onTap) _onTap();
}

void TapCardFrame::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) tap();
    QFrame::mouseReleaseEvent(e);
}

void TapCardFrame::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        tap();
        return;
    }
    QFrame::keyPressEvent(e);
}
