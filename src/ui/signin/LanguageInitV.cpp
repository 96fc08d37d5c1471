/*
 * Runs the first-start language chooser: a centred column with the logo, two headings, one card
 * per entry in kRows, and a Confirm bar under the scroll area. The starting selection comes from
 * the system locale through preselect. Tapping a card marks it through onSetLocale and, when a
 * ThemeController is registered, applies that locale at once. Confirm, by button or Return, awaits
 * setLocale for the chosen code and then pops the page, while Escape pops it straight away.
 * Visible texts are set in retranslate and refreshed on every LanguageChange.
 */
#include "signin/LanguageInitV.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "dialogs/DialogKit.h"
#include "l10n/ThemeController.h"
#include "registry/Registry.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "utils/CIcon.h"
#include "wids/AppNavigator.h"
#include "wids/Glyph.h"
#include "wids/IconService.h"
#include "wids/TapArea.h"

namespace {

struct LanguageRow {
    const char* code;
    const char* region;  // the flag's two letters
    const char* nativeName;
    const char* englishName;
};

// The card order on the page follows this array, and its first row is the fallback of rowOf; the
// codes must stay in step with codes(), which preselect checks against.
const LanguageRow kRows[] = {
    {"en", "GB", "English", "English"},
    {"fa", "IR", "فارسی", "Persian"},
    {"de", "DE", "Deutsch", "German"},
    {"ar", "SA", "العربية", "Arabic"},
};

// A linear search in which an unknown code falls back to the first row, so "xx" gives the "en"
// row.
const LanguageRow& rowOf(const QString& code) {
    for (const LanguageRow& r : kRows)
        if (code == QLatin1String(r.code)) return r;
    return kRows[0];
}

// One language card: flag tile, native name over the English name, and a check mark when selected.
class LanguageCard final : public TapArea {
public:
    LanguageCard(const LanguageRow& row, std::function<void()> onTap, QWidget* parent)
        : TapArea(std::move(onTap), parent) {
        // The object name carries the language code, which is how LanguageInitV finds a card and
        // decides whether it is selected.
        setObjectName(QString::fromLatin1(row.code));
        setMinimumHeight(72);
        auto* lay = new QHBoxLayout(this);
        lay->setContentsMargins(14, 10, 14, 10);
        lay->setSpacing(14);
        // The flag is drawn as its two region letters on a tinted rounded tile, for example "IR".
        auto* flag = new QLabel(QString::fromLatin1(row.region), this);
        flag->setFixedSize(48, 48);
        flag->setAlignment(Qt::AlignCenter);
        flag->setObjectName(QStringLiteral("flag"));
        lay->addWidget(flag);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        _native = new QLabel(QString::fromUtf8(row.nativeName), this);
        // Each native name takes the text direction of its own language, so "fa" and "ar" lay out
        // right to left.
        _native->setLayoutDirection(QLocale(QString::fromLatin1(row.code)).textDirection());
        _english = new QLabel(QString::fromLatin1(row.englishName), this);
        _english->setProperty("role", QStringLiteral("muted"));
        QFont small = _english->font();
        small.setPixelSize(12);
        _english->setFont(small);
        texts->addWidget(_native);
        texts->addWidget(_english);
        lay->addLayout(texts, 1);
        // The check badge stays hidden until setSelected(true).
        _check = new CircleBadge(26, QStringLiteral("check"), 18, AppTheme::color(AppTheme::scheme().primary),
                                 false, this);
        lay->addWidget(_check);
        setAccessibleName(QString::fromUtf8(row.nativeName));
        // Besides the unselected look, this call gives the flag tile the only stylesheet it ever
        // gets.
        setSelected(false);
        align();
    }

    // Return chooses the focused language and goes on to the page, which confirms it.
    void keyPressEvent(QKeyEvent* e) override {
        TapArea::keyPressEvent(e);
        // Ignoring the key after the base class has handled it lets Qt pass it on to the parent
        // page, whose keyPressEvent runs onDone.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) e->ignore();
    }

    void setSelected(bool on) {
        _selected = on;
        _check->setVisible(on);
        // The native name is bold in both states, and only its colour follows the selection.
        QFont f = _native->font();
        f.setBold(true);
        _native->setFont(f);
        const M3Scheme& s = AppTheme::scheme();
        _native->setStyleSheet(on ? QStringLiteral("color: %1;").arg(AppTheme::color(s.primary).name())
                                  : QString());
        // The flag is found through the object name set in the constructor, and its look does not
        // depend on the selection.
        findChild<QLabel*>(QStringLiteral("flag"))
            ->setStyleSheet(
                QStringLiteral("background: %1; color: %2; border-radius: 10px; font-weight: bold;")
                    .arg(AppTheme::color(s.surfaceContainerHighest).name(),
                         AppTheme::color(s.onSurfaceVariant).name()));
        // Repaints so that paintEvent draws the border and fill for the new _selected.
        update();
    }
    bool isSelected() const { return _selected; }

protected:
    void changeEvent(QEvent* e) override {
        TapArea::changeEvent(e);
        // Keeps both names on the page's start side after the direction flips.
        if (e->type() == QEvent::LayoutDirectionChange) align();
    }
    // Both names start at the same side, the page's, whatever their own script.
    void align() {
        // AlignAbsolute stops Qt from mirroring Left and Right, so the side is chosen from the
        // page direction alone. In a right-to-left page both "Deutsch" and "German" sit on the
        // right.
        const Qt::Alignment side = Qt::AlignAbsolute | Qt::AlignVCenter |
                                   (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
        _native->setAlignment(side);
        _english->setAlignment(side);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const M3Scheme& s = AppTheme::scheme();
        const QColor primary = AppTheme::color(s.primary);
        // The stroke is centred on the path, so the rectangle is inset by half its width: for a
        // selected card with bw 2, that is 1 px on each side, keeping the whole border inside the
        // widget.
        const double bw = _selected ? 2.0 : 1.0;
        p.setPen(QPen(_selected ? primary : AppTheme::color(s.outlineVariant), bw));
        p.setBrush(_selected ? AppTheme::withAlpha(primary, 0.08) : AppTheme::color(s.surface));
        p.drawRoundedRect(QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2), 14, 14);
    }

private:
    QLabel* _native;
    QLabel* _english;
    CircleBadge* _check;
    bool _selected = false;
};

}  // namespace

// These must be the same codes as in kRows, or preselect could return a code that has no card.
const QStringList& LanguageInitV::codes() {
    static const QStringList c{QStringLiteral("en"), QStringLiteral("fa"), QStringLiteral("de"),
                               QStringLiteral("ar")};
    return c;
}

QString LanguageInitV::preselect(const QString& platformLanguage) {
    // Keeps only the language part, cut at '_' or '-' and lowercased: "de_AT" gives "de", and
    // "fa-IR" gives "fa".
    QString lang = platformLanguage.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
    // Withdrawn language codes compare as their current ones.
    static const QHash<QString, QString> kCurrent{{QStringLiteral("iw"), QStringLiteral("he")},
                                                  {QStringLiteral("in"), QStringLiteral("id")},
                                                  {QStringLiteral("ji"), QStringLiteral("yi")},
                                                  {QStringLiteral("jw"), QStringLiteral("jv")},
                                                  {QStringLiteral("mo"), QStringLiteral("ro")}};
    // Codes missing from the table stay as they are, and "iw" becomes "he", which is not offered
    // and so ends up as "en".
    lang = kCurrent.value(lang, lang);
    return codes().contains(lang) ? lang : QStringLiteral("en");
}

LanguageInitV::LanguageInitV(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The column sits between two stretches and is capped at 568 px, so it stays centred on wide
    // windows and fills narrow ones.
    auto* outer = new QWidget;
    auto* ol = new QHBoxLayout(outer);
    ol->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget(outer);
    column->setMaximumWidth(568);
    ol->addStretch();
    ol->addWidget(column, 100);
    ol->addStretch();
    auto* cl = new QVBoxLayout(column);
    cl->setContentsMargins(24, 32, 24, 16);
    cl->setSpacing(12);
    auto* icon = new QWidget(column);
    icon->setFixedSize(110, 110);
    auto* il = new QVBoxLayout(icon);
    il->setContentsMargins(20, 20, 20, 20);
    il->addWidget(IconService::getIcon(CIcon::logo(), {.size = 70}, icon));
    cl->addWidget(icon, 0, Qt::AlignHCenter);
    _welcome = new QLabel(column);
    _welcome->setAlignment(Qt::AlignHCenter);
    QFont wf = _welcome->font();
    wf.setPixelSize(22);
    wf.setBold(true);
    _welcome->setFont(wf);
    cl->addWidget(_welcome);
    _language = new QLabel(column);
    _language->setAlignment(Qt::AlignHCenter);
    _language->setProperty("role", QStringLiteral("muted"));
    cl->addWidget(_language);
    cl->addSpacing(8);
    for (const LanguageRow& row : kRows) {
        const QString code = QString::fromLatin1(row.code);
        auto* c = new LanguageCard(
            row, [this, code] { onSetLocale(code); }, column);
        _cards.push_back(c);
        cl->addWidget(c);
    }
    cl->addStretch();
    scroll->setWidget(outer);
    lay->addWidget(scroll, 1);
    auto* bar = new QWidget(this);
    auto* bl = new QHBoxLayout(bar);
    bl->setContentsMargins(24, 8, 24, 16);
    // The button text stays empty until retranslate runs at the end of the constructor.
    _confirm = DialogKit::button(QString(), DialogKit::ButtonKind::filled, {}, bar);
    _confirm->setMinimumHeight(52);
    _confirm->setMaximumWidth(520);
    connect(_confirm, &QPushButton::clicked, this, &LanguageInitV::onDone);
    bl->addWidget(_confirm);
    lay->addWidget(bar);

    // For a system locale of "ar_EG" the page opens with Arabic selected.
    _selected = preselect(QLocale::system().name());
    // Every entry in _cards was pushed as a LanguageCard in the loop above.
    for (QWidget* c : _cards) static_cast<LanguageCard*>(c)->setSelected(c->objectName() == _selected);
    retranslate();
}

QWidget* LanguageInitV::card(const QString& code) const {
    for (QWidget* c : _cards)
        if (c->objectName() == code) return c;
    return nullptr;
}

void LanguageInitV::onSetLocale(const QString& code) {
    // Going through rowOf means _selected always holds a code that has a card, and unknown codes
    // become "en".
    _selected = rowOf(code).code;
    for (QWidget* c : _cards) static_cast<LanguageCard*>(c)->setSelected(c->objectName() == _selected);
    // spawn starts the task without waiting for it; with no ThemeController registered, only the
    // marks change.
    if (auto* tc = Registry::I().tryGet<ThemeController>()) spawn(tc->setLocale(_selected));
}

void LanguageInitV::onDone() { spawn(confirm()); }

QCoro::Task<void> LanguageInitV::confirm() {
    // The page may be deleted while the coroutine waits, so it is used afterwards only through
    // this guard.
    QPointer<LanguageInitV> self(this);
    // Stored and applied before the chooser closes.
    if (auto* tc = Registry::I().tryGet<ThemeController>()) {
        // The locale is set again even when a tap has already set it, so a preselected language
        // that was never tapped is still stored.
        QCoro::Task<void> storing = tc->setLocale(_selected);
        co_await std::move(storing);
    }
    if (self) self->goBack();
}

void LanguageInitV::goBack() {
    // The page pops only while it is the top of its navigator, so a second Confirm or an Escape
    // after it has closed does nothing.
    if (AppNavigator* nav = AppNavigator::of(this); nav && nav->top() == this) nav->pop();
}

void LanguageInitV::retranslate() {
    _welcome->setText(tr("Welcome!"));
    _language->setText(tr("Language"));
    _confirm->setText(tr("Confirm"));
}

void LanguageInitV::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::LanguageChange) retranslate();
}

void LanguageInitV::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // Escape leaves without the confirm step, although a language tapped earlier has already
        // been passed to setLocale.
        goBack();
        return;
    }
    // When DialogKit::takeReturn takes the key it has already called onDone, and the base handler
    // is skipped.
    if (DialogKit::takeReturn(e, this, [this] { onDone(); })) return;
    QWidget::keyPressEvent(e);
}
