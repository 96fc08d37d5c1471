/*
 * Combines a country selector and a number edit into one left-to-right widget, and turns every
 * text edit and region change into a PhoneNumbers report emitted as phoneChanged. The region is
 * kept as upper-case letters and starts at "US". setRegionCode is its only writer, called by the
 * owner or by the country picker, and it reports again only on a real change. The edit's focus-in
 * is caught by an event filter and re-emitted as focused. The error line under the box is shown
 * only while it has text.
 */
#include "signin/PhoneField.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogs/PickerDialog.h"
#include "signin/SignInLinks.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"

namespace {

// Codes that Qt does not know are shown as the code itself. Known ones use the name in the current
// locale, or Qt's default name when the locale has none.
QString countryName(const QString& region) {
    const QLocale::Territory t = QLocale::codeToTerritory(region);
    if (t == QLocale::AnyTerritory) return region;
    // The name in the interface's language where Qt knows it.
    const QString local = QLocale().territoryToString(t);
    return local.isEmpty() ? QLocale::territoryToString(t) : local;
}

}  // namespace

PhoneField::PhoneField(QWidget* parent) : QWidget(parent) {
    // Keeps "+", the dial code and the digits in reading order inside right-to-left layouts too.
    setLayoutDirection(Qt::LeftToRight);
    const M3Scheme& s = AppTheme::scheme();
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(4);
    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("phoneBox"));
    box->setStyleSheet(QStringLiteral("QFrame#phoneBox { background: %1; border-radius: 12px; }")
                           .arg(AppTheme::color(s.surfaceContainerHighest).name()));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(6, 4, 10, 4);
    row->setSpacing(6);
    _regionButton = new QPushButton(box);
    _regionButton->setObjectName(QStringLiteral("regionButton"));
    _regionButton->setFlat(true);
    _regionButton->setLayoutDirection(Qt::LeftToRight);
    _regionButton->setCursor(Qt::PointingHandCursor);
    _regionButton->setMinimumHeight(44);
    row->addWidget(_regionButton);
    _edit = new QLineEdit(box);
    _edit->setObjectName(QStringLiteral("phone"));
    _edit->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    _edit->setFrame(false);
    _edit->setLayoutDirection(Qt::LeftToRight);
    _edit->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; border: none; font-size: 16px; }"));
    _edit->setMinimumHeight(44);
    // The filter lets the owner learn when the edit gains focus.
    _edit->installEventFilter(this);
    row->addWidget(_edit, 1);
    lay->addWidget(box);
    _error = SignInKit::errorLine(this);
    _error->setObjectName(QStringLiteral("phoneError"));
    lay->addWidget(_error);

    // textChanged, unlike textEdited, also fires on programmatic changes, so clearing or setting
    // the text reports too.
    connect(_edit, &QLineEdit::textChanged, this, &PhoneField::emitReport);
    connect(_regionButton, &QPushButton::clicked, this, &PhoneField::pickRegion);
    // Gives the selector its "US" text before any report.
    updateRegionButton();
}

QString PhoneField::text() const { return _edit->text(); }

// Upper-casing makes "ir" and "IR" the same region. Empty input and an unchanged region return
// before the button update and the report, so a nested report from the owner stops here.
void PhoneField::setRegionCode(const QString& region) {
    const QString r = region.toUpper();
    if (r.isEmpty() || r == _region) return;
    _region = r;
    updateRegionButton();
    emitReport();
}

void PhoneField::setErrorText(const QString& text) {
    _error->setText(text);
    _error->setVisible(!text.isEmpty());
}

// Returns empty while the line is hidden; setErrorText keeps the text and the visibility in step.
QString PhoneField::errorText() const { return _error->isVisible() ? _error->text() : QString(); }

void PhoneField::updateRegionButton() {
    // Left to right in every language (an embedding from U+202A to U+202C).
    _regionButton->setText(QChar(0x202A) + _region + QLatin1Char(' ') + PhoneNumbers::dialCode(_region) +
                           QStringLiteral(" ▾") + QChar(0x202C));
    _regionButton->setToolTip(countryName(_region));
}

void PhoneField::emitReport() { Q_EMIT phoneChanged(PhoneNumbers::report(_edit->text(), _region)); }

bool PhoneField::eventFilter(QObject* o, QEvent* e) {
    if (o == _edit && e->type() == QEvent::FocusIn) Q_EMIT focused();
    return QWidget::eventFilter(o, e);
}

// Lists every supported region sorted by its localized name with a locale-aware comparison, and
// shows the code and dial code beside each name. The coroutine takes the pointer, options and
// title by value so its frame owns them. It sets the region only if the field still exists and a
// country was picked.
void PhoneField::pickRegion() {
    struct Row {
        QString code;
        QString name;
    };
    std::vector<Row> rows;
    for (const QString& code : PhoneNumbers::supportedRegions()) rows.push_back({code, countryName(code)});
    std::sort(rows.begin(), rows.end(),
              [](const Row& a, const Row& b) { return QString::localeAwareCompare(a.name, b.name) < 0; });
    std::vector<PickerOption<QString>> options;
    for (const Row& r : rows)
        options.push_back(
            {r.code, r.name, r.code + QLatin1Char(' ') + PhoneNumbers::dialCode(r.code), {}, {}, {}});
    QPointer<PhoneField> self(this);
    spawn([](QPointer<PhoneField> self, std::vector<PickerOption<QString>> options,
             QString title) -> QCoro::Task<void> {
        QCoro::Task<std::optional<QString>> picking = dPicker(std::move(options), std::move(title), true);
        const std::optional<QString> picked = co_await std::move(picking);
        if (self && picked) self->setRegionCode(*picked);
    }(self, std::move(options), tr("Select country")));
}
