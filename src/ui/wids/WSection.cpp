/*
 * Builds a titled card section whose layout depends on its children. If any child is a form
 * control, all children stack with padding and a 14-px gap. Otherwise they form a flush list with
 * 1-px dividers between neighbours. isFormControl makes that choice, looking through plain QWidget
 * or QFrame wrappers recursively.
 */
#include "wids/WSection.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/FormFields.h"

namespace {

class Divider final : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override;
};

}  // namespace

void Divider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The outline-variant colour at 60% opacity fills the whole 1-px height.
    p.fillRect(rect(), AppTheme::withAlpha(AppTheme::color(AppTheme::scheme().outlineVariant), 0.6));
}

bool WSection::isFormControl(const QWidget* w) {
    if (!w) return false;
    if (qobject_cast<const FormFieldBase*>(w) || qobject_cast<const AppLabeledField*>(w)) return true;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
        qobject_cast<const QComboBox*>(w))
        return true;
    // A plain wrapper (insets, direction or container): look through to its one child.
    const QMetaObject* mo = w->metaObject();
    // Exact meta-object match: only a plain QWidget or QFrame counts as a wrapper, not a subclass
    // of either.
    if (mo != &QWidget::staticMetaObject && mo != &QFrame::staticMetaObject) return false;
    const QLayout* lay = w->layout();
    // A wrapper counts only with exactly one layout item that is a widget; a spacer or a second
    // item stops the search.
    if (!lay || lay->count() != 1 || !lay->itemAt(0)->widget()) return false;
    return isFormControl(lay->itemAt(0)->widget());
}

WSection::WSection(const QString& title, std::vector<QWidget*> children,
                   std::optional<Qt::LayoutDirection> textDirection, QWidget* parent)
    : QWidget(parent) {
    // Without a direction the section keeps the one it inherits.
    if (textDirection) setLayoutDirection(*textDirection);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(6);
    if (!title.isEmpty()) {
        _title = new QLabel(title, this);
        _title->setProperty("role", QStringLiteral("sectionTitle"));
        _title->setContentsMargins(4, 0, 4, 0);
        lay->addWidget(_title);
    }
    auto* card = new QFrame(this);
    card->setProperty("card", true);
    auto* cl = new QVBoxLayout(card);
    // A single form control among the children turns the whole card into a form.
    _form = std::any_of(children.begin(), children.end(), [](QWidget* c) { return isFormControl(c); });
    if (_form) {
        cl->setContentsMargins(16, 16, 16, 16);
        cl->setSpacing(14);
        for (QWidget* c : children) cl->addWidget(c);
    } else {
        cl->setContentsMargins(0, 4, 0, 4);
        cl->setSpacing(0);
        for (size_t i = 0; i < children.size(); ++i) {
            // Dividers go only between rows: three children get two dividers.
            if (i > 0) cl->addWidget(new Divider(card));
            cl->addWidget(children[i]);
        }
    }
    lay->addWidget(card);
}
