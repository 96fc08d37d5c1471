/*
 * Wraps the app's content and overlays one of three update surfaces chosen from an
 * AppUpdatePolicyService decision. They are a full-screen required page, a persistent dialog over
 * a modal barrier, and a recommended banner at the top. rebuild queries the service, builds each
 * surface lazily on first need, sets what is visible and enabled, holds other dialogs,
 * retranslates and places. A required update hides the content and turns the other two off. A
 * persistent one disables the content. The decisionChanged signal, the continue and dismiss
 * actions, resizes and language changes all lead back into rebuild, place or retranslate.
 */
#include "account/AppUpdateGate.h"

#include <QCalendar>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "account/AppUpdatePolicyService.h"
#include "dialogs/DialogKit.h"
#include "dialogs/OverlayDialog.h"
#include "registry/Registry.h"
#include "shell/PackageInfo.h"
#include "signin/SignInLinks.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/BidiText.h"
#include "wids/Glyph.h"

namespace {

// The modal barrier under the persistent dialog: dark, 60 % opaque, never closes on a tap.
class Barrier final : public QWidget {
public:
    explicit Barrier(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Fills the whole rect with a fixed translucent colour, dimming the gate's content below.
        p.fillRect(rect(), QColor::fromRgba(0x990B1220));
    }
    // Presses are accepted, so they stop at the barrier and never reach the widgets under it.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
};

// Centred, wrapping plain-text label; a title also gets the dialogTitle role property for styling.
QLabel* centred(QWidget* parent, bool title) {
    auto* l = new QLabel(parent);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignHCenter);
    l->setTextFormat(Qt::PlainText);  // the backend's texts are shown as they are
    if (title) l->setProperty("role", QStringLiteral("dialogTitle"));
    return l;
}

QFrame* card(QWidget* parent) {
    auto* c = new QFrame(parent);
    c->setObjectName(QStringLiteral("dialogPanel"));
    return c;
}

// Prefers a registered PackageInfo and falls back to PackageInfo::current() when none is
// registered.
QString installedVersion() {
    if (const auto* info = Registry::I().tryGet<PackageInfo>()) return info->version;
    return PackageInfo::current().version;
}

}  // namespace

AppUpdateGate::AppUpdateGate(AppUpdatePolicyService* service, QWidget* child, QWidget* parent)
    : QWidget(parent), _service(service), _child(child) {
    child->setParent(this);
    // Each surface is made the first time a decision asks for it: most runs show none of them.
    if (_service) connect(_service, &AppUpdatePolicyService::decisionChanged, this, &AppUpdateGate::rebuild);
    rebuild();
}

void AppUpdateGate::makeRequired() {
    const M3Scheme& s = AppTheme::scheme();
    // The required page is a direct child that place sizes to the whole gate; autoFillBackground
    // paints its background.
    _required = new QWidget(this);
    _required->setObjectName(QStringLiteral("requiredUpdate"));
    _required->setAutoFillBackground(true);
    auto* rl = new QVBoxLayout(_required);
    rl->addStretch();
    auto* rc = new QWidget(_required);
    rc->setMaximumWidth(520);
    auto* rcl = new QVBoxLayout(rc);
    rcl->setSpacing(14);
    rcl->addWidget(
        new CircleBadge(88, QStringLiteral("system_update"), 46, AppTheme::color(s.error), false, rc), 0,
        Qt::AlignHCenter);
    _requiredTitle = centred(rc, true);
    _requiredTitle->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: 900;"));
    _requiredBody = centred(rc, false);
    rcl->addWidget(_requiredTitle);
    rcl->addWidget(_requiredBody);
    _versions = new QLabel(rc);
    _versions->setObjectName(QStringLiteral("versions"));
    _versions->setTextFormat(Qt::PlainText);
    _versions->setStyleSheet(
        QStringLiteral("QLabel { background: %1; border-radius: 12px; padding: 4px 12px; }")
            .arg(AppTheme::color(s.surfaceContainerHighest).name()));
    rcl->addWidget(_versions, 0, Qt::AlignHCenter);
    // The button is created without text; retranslate sets it through setWideText.
    _requiredUpdate = SignInKit::wideButton(DialogKit::ButtonKind::filled, QStringLiteral("open_in_new"), rc);
    _requiredUpdate->setObjectName(QStringLiteral("requiredUpdateNow"));
    _requiredUpdate->setMinimumHeight(48);
    rcl->addWidget(_requiredUpdate);
    _contactSupport =
        DialogKit::button(QString(), DialogKit::ButtonKind::text, QStringLiteral("support_agent"), rc);
    _contactSupport->setObjectName(QStringLiteral("contactSupport"));
    rcl->addWidget(_contactSupport, 0, Qt::AlignHCenter);
    // Centred without alignment flags, so the wrapped texts get the height their width needs.
    auto* centre = new QHBoxLayout;
    // Stretch factors 1:100:1 give the card nearly all the row's width up to its 520-pixel
    // maximum, with the rest split evenly on both sides.
    centre->addStretch(1);
    centre->addWidget(rc, 100);
    centre->addStretch(1);
    rl->addLayout(centre);
    rl->addStretch();
    // Each of the three update buttons runs updateNow, which opens the decision's update URL.
    connect(_requiredUpdate, &QPushButton::clicked, this, &AppUpdateGate::updateNow);
    connect(_contactSupport, &QPushButton::clicked, this, [] { open(SignInLinks::supportPage()); });
}

void AppUpdateGate::makePersistent() {
    // The barrier is a direct child covering the gate; its layout centres the dialog card inside
    // it.
    _barrier = new Barrier(this);
    _barrier->setObjectName(QStringLiteral("updateBarrier"));
    auto* bl = new QVBoxLayout(_barrier);
    QFrame* pc = card(_barrier);
    pc->setMaximumWidth(460);
    auto* pcl = new QVBoxLayout(pc);
    pcl->setContentsMargins(24, 24, 24, 16);
    pcl->setSpacing(12);
    pcl->addWidget(
        new Glyph(QStringLiteral("system_update"), 52, AppTheme::color(AppTheme::scheme().primary), pc), 0,
        Qt::AlignHCenter);
    _persistentTitle = centred(pc, true);
    _persistentBody = centred(pc, false);
    pcl->addWidget(_persistentTitle);
    pcl->addWidget(_persistentBody);
    _enforcement = centred(pc, false);
    _enforcement->setObjectName(QStringLiteral("enforcement"));
    _enforcement->setProperty("role", QStringLiteral("muted"));
    QFont small = _enforcement->font();
    small.setPixelSize(12);
    _enforcement->setFont(small);
    pcl->addWidget(_enforcement);
    _persistentUpdate =
        SignInKit::wideButton(DialogKit::ButtonKind::filled, QStringLiteral("open_in_new"), pc);
    _persistentUpdate->setObjectName(QStringLiteral("persistentUpdateNow"));
    _persistentUpdate->setMinimumHeight(44);
    pcl->addWidget(_persistentUpdate);
    _continue = DialogKit::button(QString(), DialogKit::ButtonKind::text, {}, pc);
    _continue->setObjectName(QStringLiteral("continueForNow"));
    pcl->addWidget(_continue, 0, Qt::AlignHCenter);
    // The card is centred in the barrier at up to 460 pixels wide.
    bl->addWidget(pc, 0, Qt::AlignCenter);
    connect(_persistentUpdate, &QPushButton::clicked, this, &AppUpdateGate::updateNow);
    // Continue tells the service the user deferred the update, then rebuild reads the decision
    // again and hides the barrier if it no longer applies.
    connect(_continue, &QPushButton::clicked, this, [this] {
        if (_service) _service->continuePersistent();
        rebuild();
    });
}

void AppUpdateGate::makeBanner() {
    _banner = card(this);
    _banner->setObjectName(QStringLiteral("dialogPanel"));
    // A larger corner radius for the banner card, selected by its object name.
    _banner->setStyleSheet(QStringLiteral("QFrame#dialogPanel { border-radius: 18px; }"));
    auto* nl = new QHBoxLayout(_banner);
    nl->setContentsMargins(16, 10, 8, 10);
    nl->addWidget(
        new Glyph(QStringLiteral("system_update"), 24, AppTheme::color(AppTheme::scheme().primary), _banner));
    auto* texts = new QVBoxLayout;
    _bannerTitle = new QLabel(_banner);
    _bannerTitle->setTextFormat(Qt::PlainText);
    _bannerTitle->setWordWrap(true);
    _bannerTitle->setStyleSheet(QStringLiteral("font-weight: bold;"));
    _bannerBody = new QLabel(_banner);
    _bannerBody->setTextFormat(Qt::PlainText);
    _bannerBody->setWordWrap(true);
    _bannerBody->setStyleSheet(QStringLiteral("font-size: 12px;"));
    texts->addWidget(_bannerTitle);
    texts->addWidget(_bannerBody);
    nl->addLayout(texts, 1);
    _bannerUpdate =
        DialogKit::button(QString(), DialogKit::ButtonKind::text, QStringLiteral("open_in_new"), _banner);
    _bannerUpdate->setObjectName(QStringLiteral("bannerUpdateNow"));
    nl->addWidget(_bannerUpdate);
    _remindLater = new GlyphButton(QStringLiteral("close"), QString(), 36, 20, _banner);
    _remindLater->setObjectName(QStringLiteral("remindLater"));
    nl->addWidget(_remindLater);
    connect(_bannerUpdate, &QPushButton::clicked, this, &AppUpdateGate::updateNow);
    // Remind-later dismisses the recommendation in the service and rebuilds, so the banner hides
    // if the decision changed.
    connect(_remindLater, &GlyphButton::clicked, this, [this] {
        if (_service) _service->dismissRecommended();
        rebuild();
    });
}

// Releases this gate's dialog hold when it is destroyed, so held dialogs are not left waiting on
// it.
AppUpdateGate::~AppUpdateGate() { OverlayDialog::holdDialogs(this, false); }

// A required update outranks the others: persistent and recommended both read false while it
// applies.
bool AppUpdateGate::showsRequired() const { return _service && _service->showRequired(); }

bool AppUpdateGate::showsPersistent() const {
    return _service && !showsRequired() && _service->showPersistent();
}

bool AppUpdateGate::showsRecommended() const {
    return _service && !showsRequired() && _service->showRecommended();
}

// An absent URL makes the action do nothing.
void AppUpdateGate::open(const std::optional<QUrl>& address) {
    if (!address) return;
    SignInLinks::openWebPage(*address);
}

void AppUpdateGate::updateNow() {
    if (_service) open(_service->decision().updateUrl);
}

void AppUpdateGate::rebuild() {
    const bool required = showsRequired();
    const bool persistent = showsPersistent();
    const bool recommended = showsRecommended();
    // Surfaces are created only on first need and then kept; later decisions only show or hide
    // them.
    if (required && !_required) makeRequired();
    if (persistent && !_barrier) makePersistent();
    if (recommended && !_banner) makeBanner();
    // The content is hidden under the required page and disabled under the barrier, so neither
    // mouse nor keyboard reaches it.
    _child->setVisible(!required);
    // Under the barrier the app takes no input, keyboard included.
    _child->setEnabled(!required && !persistent);
    // The gate stands above every dialog of the window: open ones hide until it lifts, new ones wait.
    OverlayDialog::holdDialogs(this, required || persistent);
    // Each existing surface shows only while its case applies; ones never built stay null and are
    // skipped.
    if (_required) _required->setVisible(required);
    if (_barrier) _barrier->setVisible(persistent);
    if (_banner) _banner->setVisible(recommended);
    retranslate();
    place();
    // While persistent, each rebuild moves focus to Continue, so keyboard input goes to the
    // dialog. The button exists because makePersistent ran above.
    if (persistent) _continue->setFocus(Qt::OtherFocusReason);
}

void AppUpdateGate::place() {
    // The content and the required page take the whole rect; the barrier covers it and is raised
    // above both.
    _child->setGeometry(rect());
    if (_required) _required->setGeometry(rect());
    if (_barrier) {
        _barrier->setGeometry(rect());
        _barrier->raise();
    }
    if (_banner) {
        // Example: at width 500, w = min(620, 476) = 476 and x = (500 - 476) / 2 = 12; at width
        // 1000, w = 620 and x = 190.
        const int w = std::min(620, width() - 24);
        // Height comes from heightForWidth when the layout reports one, so the wrapped texts get
        // the height their width needs; otherwise the size hint is used.
        const int h = _banner->layout()->heightForWidth(w) > 0 ? _banner->layout()->heightForWidth(w)
                                                               : _banner->sizeHint().height();
        _banner->setGeometry((width() - w) / 2, 12, w, h);
        // Raised last, so it stacks above the barrier and the required page.
        _banner->raise();
    }
}

void AppUpdateGate::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place();
}

void AppUpdateGate::retranslate() {
    const AppUpdateDecision* d = _service ? &_service->decision() : nullptr;
    const std::optional<AppUpdateMessage> message = d ? d->message : std::nullopt;
    // A backend message, when present, replaces both the title and the body of every surface
    // built; without one the translated defaults are used.
    auto title = [&](const QString& builtIn) { return message ? message->title : builtIn; };
    auto body = [&](const QString& builtIn) { return message ? message->body : builtIn; };
    if (_required) {
        _requiredTitle->setText(title(tr("TAVIK must be updated")));
        _requiredBody->setText(
            body(tr("This version can no longer be used safely. Install the latest release to continue.")));
        const std::optional<QString> latest = d ? d->latestVersion : std::nullopt;
        // The versions chip shows only when the decision names a latest version; both numbers are
        // kept left to right.
        _versions->setVisible(latest.has_value());
        if (latest)
            _versions->setText(tr("Installed ") + BidiText::ltr(installedVersion()) + QStringLiteral(" · ") +
                               tr("Latest ") + BidiText::ltr(*latest));
        SignInKit::setWideText(_requiredUpdate, tr("Update now"));
        _contactSupport->setText(tr("Contact support"));
    }
    if (_barrier) {
        _persistentTitle->setText(title(tr("Important update available")));
        _persistentBody->setText(body(tr("Please update TAVIK soon. You can continue for now.")));
        const std::optional<QDateTime> enforced = d ? d->enforcementStartsAt : std::nullopt;
        _enforcement->setVisible(enforced.has_value());
        if (enforced) {
            const QLocale locale;
            // A Persian locale formats the date in the Jalali calendar, and any other locale in
            // the default Gregorian calendar, after converting the time to local time.
            const QCalendar calendar =
                locale.language() == QLocale::Persian ? QCalendar(QCalendar::System::Jalali) : QCalendar();
            _enforcement->setText(
                tr("This update becomes required after ") +
                locale.toString(enforced->toLocalTime().date(), QLocale::LongFormat, calendar) +
                QLatin1Char('.'));
        }
        SignInKit::setWideText(_persistentUpdate, tr("Update now"));
        _continue->setText(tr("Continue for now"));
    }
    // Only surfaces already built are retranslated, because each block is guarded by its surface's
    // pointer.
    if (_banner) {
        _bannerTitle->setText(title(tr("A newer TAVIK is available")));
        _bannerBody->setText(body(tr("Update for the latest reliability and security improvements.")));
        _bannerUpdate->setText(tr("Update now"));
        _remindLater->setToolTip(tr("Remind me later"));
        _remindLater->setAccessibleName(tr("Remind me later"));
    }
}

void AppUpdateGate::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // On a language change only the texts are refreshed; visibility and placement stay as they
    // were.
    if (e->type() == QEvent::LanguageChange) retranslate();
}
