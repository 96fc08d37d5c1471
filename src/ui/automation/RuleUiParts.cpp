/*
 * Builds the small widgets that the rule screens share: labels that cut their text to their width,
 * badges and add buttons in a given colour, a scrolling page column, the Save button, error
 * display under a field, and a card that acts as one button. `toneOf` decides how a colour is
 * drawn: a theme tone becomes a named property that the application style sheet picks up, and any
 * other colour gets a style sheet of the widget's own. `setElidedText` keeps at most one
 * `ElideKeeper` per label, and that keeper cuts the text again on each resize. `TapCardFrame`
 * sends a click inside it, Enter, Return or Space to a single callback.
 */
#include "automation/RuleUiParts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"
#include "utils/BidiText.h"
#include "wids/Glyph.h"

namespace rule_ui {

namespace {

// Keeps a label's text cut to its width.
class ElideKeeper final : public QObject {
public:
    // The keeper is the label's child, so it lives and dies with the label. It watches the label's
    // events and cuts the text right away.
    ElideKeeper(QLabel* label, QString text) : QObject(label), _label(label), _text(std::move(text)) {
        label->installEventFilter(this);
        apply();
    }
    void setText(QString text) {
        _text = std::move(text);
        apply();
    }

protected:
    // Only resizes trigger a new cut. Returning false lets the label still handle every event
    // itself.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize) apply();
        return false;
    }

private:
    void apply() {
        // A width of 20 px or less, such as 0 before the first layout, counts as 10000, so the
        // whole text shows until the label gets a real size.
        const int width = _label->width() > 20 ? _label->width() : 10000;
        const QString shown = _label->fontMetrics().elidedText(_text, Qt::ElideRight, width);
        // The label's text is replaced only when the cut result differs from what it already
        // shows.
        if (_label->text() != shown) _label->setText(shown);
        // The tooltip carries the full text only while it is cut. It is HTML-escaped so that
        // characters like "<" show as written in the tooltip.
        _label->setToolTip(shown == _text ? QString() : _text.toHtmlEscaped());
        _label->setAccessibleName(_text);
    }
    QLabel* _label;
    QString _text;
};

}  // namespace

// Line breaks are turned into spaces so the text stays on one line; "a\r\nb" becomes "a  b". The
// cleaned text is also kept in the "fullText" property.
void setElidedText(QLabel* label, const QString& text) {
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    label->setTextFormat(Qt::PlainText);
    label->setProperty("fullText", line);
    // An existing keeper is reused, so a second call does not stack a second filter on the same
    // label.
    if (auto* keeper = label->findChild<ElideKeeper*>(QString(), Qt::FindDirectChildrenOnly)) {
        keeper->setText(line);
        return;
    }
    new ElideKeeper(label, line);
}

// Compares exactly against each theme colour in turn and returns the first match. A colour that is
// only close to a tone gets no name.
const char* toneOf(const QColor& colour) {
    if (colour == primary()) return "primary";
    if (colour == tertiary()) return "tertiary";
    if (colour == muted()) return "muted";
    if (colour == error()) return "error";
    return nullptr;
}

// The text is 11 px bold. The pill's look comes either from the "pillTone" property or from its
// own style sheet, depending on `toneOf`.
QLabel* pill(const QString& text, const QColor& colour, QWidget* parent) {
    auto* l = plainText(text, parent);
    l->setObjectName(QStringLiteral("pill"));
    QFont f = l->font();
    f.setPixelSize(11);
    f.setWeight(QFont::Bold);
    l->setFont(f);
    // The tones of the theme are drawn by the application style sheet; another colour needs a style
    // sheet of the pill's own.
    if (const char* tone = toneOf(colour))
        l->setProperty("pillTone", QString::fromLatin1(tone));
    else
        l->setStyleSheet(
            QStringLiteral("QLabel { color: %1; background: %2; border-radius: 8px; padding: 1px 7px; }")
                .arg(colour.name(), rgba(colour, 0.14)));
    return l;
}

QLabel* mutedLine(const QString& text, bool wrap, QWidget* parent) {
    auto* l = plainText(text, parent);
    l->setWordWrap(wrap);
    QFont f = l->font();
    f.setPixelSize(12);
    l->setFont(f);
    Look::setTextColor(l, muted());
    return l;
}

// The page widget grows to the viewport's width because the scroll area resizes its widget. The
// column's layout comes back through `column`, which must point to writable storage.
QScrollArea* scrollingColumn(const QMargins& margins, int spacing, QVBoxLayout** column) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    *column = new QVBoxLayout(page);
    (*column)->setContentsMargins(margins);
    (*column)->setSpacing(spacing);
    scroll->setWidget(page);
    return scroll;
}

QPushButton* saveButton(const QString& label, QWidget* parent) {
    auto* save = new QPushButton(label, parent);
    save->setObjectName(QStringLiteral("saveButton"));
    save->setProperty("variant", QStringLiteral("text"));
    save->setIcon(MaterialIcons::icon(QStringLiteral("check"), primary(), 20));
    save->setCursor(Qt::PointingHandCursor);
    return save;
}

// The outline colour follows the same rule as `pill`: theme tones go through the "addTone"
// property, and other colours get a style sheet with hover and focus states.
QPushButton* addButton(const QString& label, const QColor& accent, std::function<void()> action,
                       QWidget* parent) {
    auto* b = new QPushButton(parent);
    sched_parts::setGlyphLabel(b, QStringLiteral("add"), accent, label);
    b->setObjectName(QStringLiteral("addButton"));
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(42);
    if (const char* tone = toneOf(accent))
        b->setProperty("addTone", QString::fromLatin1(tone));
    else
        b->setStyleSheet(
            QStringLiteral("QPushButton#addButton { color: %1; background: transparent; border: 1px "
                           "solid %1; border-radius: 12px; font-weight: 600; padding: 6px 12px; }"
                           "QPushButton#addButton:hover { background: %2; }"
                           "QPushButton#addButton:focus { border: 2px solid %1; }")
                .arg(accent.name(), rgba(accent, 0.08)));
    // The action is moved into the click handler, which runs it on each click.
    QObject::connect(b, &QPushButton::clicked, b, [action = std::move(action)] { action(); });
    return b;
}

// Shows or hides the error label and sets the "hasError" property on the field. With no error, the
// field's style sheet is cleared.
void showFieldError(QWidget* field, QLabel* errorLabel, const std::optional<QString>& error) {
    errorLabel->setVisible(error.has_value());
    errorLabel->setText(error.value_or(QString()));
    Look::setTextColor(errorLabel, rule_ui::error());
    field->setProperty("hasError", error.has_value());
    const QString name = field->objectName();
    // The outline rule selects the field by its object name, so the field must have one for the
    // red border to show.
    field->setStyleSheet(error ? QStringLiteral("#%1 { border: 1px solid %2; border-radius: 8px; }")
                                     .arg(name, rule_ui::error().name())
                               : QString());
}

QString ltr(const QString& text) { return BidiText::ltr(text); }

}  // namespace rule_ui

// Strong focus lets Tab and clicks focus the card, which is what makes Enter and Space reach it.
TapCardFrame::TapCardFrame(std::function<void()> onTap, QWidget* parent)
    : QFrame(parent), _onTap(std::move(onTap)) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

// Does nothing when the card was built with an empty function.
void TapCardFrame::tap() {
    if (_onTap) _onTap();
}

void TapCardFrame::mouseReleaseEvent(QMouseEvent* e) {
    // The tap fires only when the left button is released inside the card, so dragging off the
    // card cancels it. The base class still receives the event.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) tap();
    QFrame::mouseReleaseEvent(e);
}

void TapCardFrame::keyPressEvent(QKeyEvent* e) {
    // These three keys are used up here; every other key goes on to `QFrame`.
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        tap();
        return;
    }
    QFrame::keyPressEvent(e);
}
