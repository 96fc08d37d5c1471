/*
 * Builds the named form fields and the small widgets they are made of, and gathers the fields'
 * values into one map. A text field wraps a QLineEdit in an AppLabeledField and keeps an error
 * label below it; its number readers set that error when the text does not parse. A toggle puts a
 * SwitchButton in a Wtile row. Both hand their value to collectFormValues through the virtual
 * value(), each passing through its optional transformer first.
 */
#include "wids/FormFields.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/NumberReader.h"

// findChildren searches the whole subtree, so fields nested in inner containers are collected too.
// When two fields share a name, QMap::insert keeps the value of the one found later.
QVariantMap collectFormValues(const QWidget* form) {
    QVariantMap out;
    for (const FormFieldBase* f : form->findChildren<FormFieldBase*>())
        out.insert(f->fieldName(), f->value());
    return out;
}

AppLabeledField::AppLabeledField(QWidget* field, const QString& label, QWidget* parent)
    : QWidget(parent), _field(field) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(6);
    // An empty label adds no QLabel, so label() stays nullptr and the field is the layout's only
    // item.
    if (!label.isEmpty()) {
        _label = new QLabel(label, this);
        // The "role" property gives style sheets a selector for this label.
        _label->setProperty("role", QStringLiteral("fieldLabel"));
        lay->addWidget(_label);
    }
    // The field is reparented here, so this widget owns it and deletes it with itself.
    field->setParent(this);
    lay->addWidget(field);
}

namespace {
// Only input-method hints for on-screen keyboards; the line edit still accepts any character.
Qt::InputMethodHints hintsFor(KeyboardType k) {
    switch (k) {
        case KeyboardType::number:
            return Qt::ImhDigitsOnly;
        case KeyboardType::decimal:
            // Plain decimal and signedDecimal get the same hint; the sign rule is applied later,
            // in readNumber.
            return Qt::ImhFormattedNumbersOnly;
        case KeyboardType::signedDecimal:
            return Qt::ImhFormattedNumbersOnly;
        case KeyboardType::phone:
            return Qt::ImhDialableCharactersOnly;
        case KeyboardType::text:
            break;
    }
    return Qt::ImhNone;
}
}  // namespace

WCustomTextFormField::WCustomTextFormField(const QString& fieldName, Args args, QWidget* parent)
    : FormFieldBase(fieldName, parent),
      _decoration(args.decoration.value_or(InputDecoration{})),
      _keyboard(args.keyboardType),
      _transformer(std::move(args.valueTransformer)) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    // The line edit is created without a parent; AppLabeledField reparents it below.
    _edit = new QLineEdit(args.initialValue);
    _edit->setInputMethodHints(hintsFor(args.keyboardType));
    // Password echo mode shows masks, but value() still returns the real text.
    if (args.obscureText) _edit->setEchoMode(QLineEdit::Password);
    if (args.textDirection) _edit->setLayoutDirection(*args.textDirection);
    _edit->setPlaceholderText(_decoration.hintText);
    // A decoration label takes precedence over args.labelText; args.labelText is used only when
    // the decoration's label is empty.
    const QString label = !_decoration.labelText.isEmpty() ? _decoration.labelText : args.labelText;
    _labeled = new AppLabeledField(_edit, label, this);
    lay->addWidget(_labeled);
    _error = new QLabel(this);
    _error->setObjectName(QStringLiteral("field-error"));
    _error->setProperty("role", QStringLiteral("fieldError"));
    _error->setTextFormat(Qt::PlainText);
    _error->setWordWrap(true);
    // The error colour is read from the theme once, when the field is built.
    Look::setTextColor(_error, AppTheme::color(AppTheme::scheme().error));
    _error->hide();
    lay->addWidget(_error);
    // textEdited fires only on user edits, so typing clears the error, while a programmatic
    // setText keeps it.
    connect(_edit, &QLineEdit::textEdited, this, [this] { setError(std::nullopt); });
    // textChanged fires on programmatic changes as well, so onChanged sees those too.
    if (args.onChanged)
        connect(_edit, &QLineEdit::textChanged, this, [cb = args.onChanged](const QString& t) { cb(t); });
}

QLabel* WCustomTextFormField::labelWidget() const { return _labeled->label(); }

QString WCustomTextFormField::shownLabel() const {
    return _labeled->label() ? _labeled->label()->text() : QString();
}

void WCustomTextFormField::setError(const std::optional<QString>& message) {
    // Clearing an error that is already hidden returns early, which saves a restyle on every
    // keystroke.
    if (!message && _error->isHidden()) return;
    _error->setText(message.value_or(QString()));
    _error->setVisible(message.has_value());
    // The dynamic "error" property lets style-sheet rules such as [error="true"] style the edit.
    _edit->setProperty("error", message.has_value());
    // Style sheets do not re-evaluate property selectors by themselves; the unpolish/polish pair
    // applies the new property value.
    _edit->style()->unpolish(_edit);
    _edit->style()->polish(_edit);
}

QString WCustomTextFormField::errorText() const { return _error->isHidden() ? QString() : _error->text(); }

template <class T, class Read>
std::optional<std::optional<T>> WCustomTextFormField::readNumber(const QString& message, Read read) {
    // Three outcomes. Blank text such as "  " gives an outer value holding an empty inner value.
    // Text that parses gives the number. Anything else sets the error and gives an empty outer
    // value.
    const QString t = _edit->text();
    if (t.trimmed().isEmpty()) return std::optional<T>();
    // A leading sign is accepted only for signedDecimal. With decimal, "-3" does not read and
    // shows the message.
    const auto sign =
        _keyboard == KeyboardType::signedDecimal ? NumberReader::Sign::allowed : NumberReader::Sign::none;
    if (const std::optional<T> v = read(t, sign)) return v;
    setError(message);
    return std::nullopt;
}

std::optional<std::optional<int64_t>> WCustomTextFormField::readInteger(const QString& message) {
    return readNumber<int64_t>(
        message, [](const QString& t, NumberReader::Sign s) { return NumberReader::readInteger(t, s); });
}

std::optional<std::optional<double>> WCustomTextFormField::readDecimal(const QString& message) {
    return readNumber<double>(
        message, [](const QString& t, NumberReader::Sign s) { return NumberReader::readDecimal(t, s); });
}

// Returns the raw text unless a transformer was given. The text is not checked against the
// keyboard type.
QVariant WCustomTextFormField::value() const {
    const QString t = _edit->text();
    return _transformer ? _transformer(t) : QVariant(t);
}

// The size is fixed at 52×32; paintEvent's thumb positions (16 from either edge) depend on it.
SwitchButton::SwitchButton(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(52, 32);
}

void SwitchButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const M3Scheme& s = AppTheme::scheme();
    const bool on = isChecked();
    // When disabled, every colour is drawn at 38 % opacity.
    const double op = isEnabled() ? 1.0 : 0.38;
    // The track is inset 1 px so the 2 px outline drawn in the off state is not clipped at the
    // edges.
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(on ? Qt::NoPen : QPen(AppTheme::withAlpha(AppTheme::color(s.outline), op), 2));
    p.setBrush(AppTheme::withAlpha(AppTheme::color(on ? s.primary : s.surfaceContainerHighest), op));
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // RTL mirrors the thumb. On in LTR puts it at the end, but on in RTL gives atEnd false, so the
    // thumb is drawn at the left.
    const bool atEnd = on != rtl;
    // The thumb grows from 16 to 24 px when on. With the fixed width of 52, its centre is at x 36
    // at the end or x 16 at the start.
    const double d = on ? 24 : 16;
    const double cx = atEnd ? width() - 16 : 16;
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::withAlpha(AppTheme::color(on ? s.onPrimary : s.outline), op));
    p.drawEllipse(QPointF(cx, height() / 2.0), d / 2, d / 2);
}

Wtile::Wtile(const QString& title, SwitchButton* trailing, const QMargins& insets, QWidget* parent)
    : QWidget(parent) {
    auto* lay = new QHBoxLayout(this);
    // The vertical margins never drop below 8 px, even when the insets are smaller.
    lay->setContentsMargins(insets.left(), std::max(insets.top(), 8), insets.right(),
                            std::max(insets.bottom(), 8));
    _title = new QLabel(title, this);
    _title->setWordWrap(true);
    lay->addWidget(_title, 1);
    // The switch is reparented here, so the row owns it.
    trailing->setParent(this);
    lay->addWidget(trailing);
}

// Accepting the press stops it from reaching the parent widgets, so a tap on the title does
// nothing.
void Wtile::mousePressEvent(QMouseEvent* e) { e->accept(); }

WToggle::WToggle(const QString& fieldName, Args args, QWidget* parent)
    : FormFieldBase(fieldName, parent), _transformer(std::move(args.valueTransformer)) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    _switch = new SwitchButton;
    // No initial value means off.
    _switch->setChecked(args.initialValue.value_or(false));
    _switch->setAccessibleName(args.title);
    lay->addWidget(new Wtile(args.title, _switch, args.contentInsets, this));
    // This connection is made after setChecked, so the initial value does not call onChanged;
    // later programmatic changes do.
    if (args.onChanged)
        connect(_switch, &SwitchButton::toggled, this, [cb = args.onChanged](bool v) { cb(v); });
}

bool WToggle::checked() const { return _switch->isChecked(); }

// Without a transformer the value is a plain bool QVariant.
QVariant WToggle::value() const { return _transformer ? _transformer(checked()) : QVariant(checked()); }
