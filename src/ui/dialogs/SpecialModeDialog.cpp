/*
 * Shows the demo or offline explanation dialog and the top-bar control that reflects the app mode
 * or the backend link. backendConnectionIcon() builds one of three controls. A mode chip opens
 * SpecialModeDialog, a spinner button stands for a link that is connecting or not yet tried, and
 * otherwise a cloud glyph is shown, in the error colour when the link is down. Taps on the spinner
 * or the glyph report the status in a snackbar and may ask the hub to reconnect.
 * BackendConnectionBadge rebuilds that control whenever the hub's status or tried state or the app
 * mode changes, and the dialog lets the user stay or sign in.
 */
#include "dialogs/SpecialModeDialog.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "account/Auth.h"
#include "account/DemoModeService.h"
#include "account/SignOutNotice.h"
#include "dialogs/DialogKit.h"
#include "link/WsHub.h"
#include "models/WSReconnectStatus.h"
#include "registry/Registry.h"
#include "shell/AppNotice.h"
#include "signin/SignInLinks.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "wids/AppNavigator.h"
#include "wids/Glyph.h"

SpecialModeDialog::SpecialModeDialog(QWidget* host, bool demo) : OverlayDialog(host), _demo(demo) {
    setObjectName(QStringLiteral("SpecialModeDialog"));
    // 420 px wide with practically no height cap; the scroll area absorbs any overflow.
    setPanelMaxSize(420, 100000);
    setPanelMargins(QMargins(24, 24, 24, 24));
    const M3Scheme& s = AppTheme::scheme();
    // Each mode gets its own accent colour for the badge.
    const QColor accent = demo ? QColor(0xFFEF6C00) : QColor(0xFF1E88E5);
    const QColor primary = AppTheme::color(s.primary);
    const QString mode = demo ? tr("Demo") : tr("Offline");

    // The whole body scrolls with stretch 1, so the buttons below stay visible on short windows.
    auto* scroll = new QScrollArea(panel());
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* lay = new QVBoxLayout(content);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(12);
    lay->addWidget(new CircleBadge(72, demo ? QStringLiteral("science") : QStringLiteral("wifi_off"), 36,
                                   accent, true, content),
                   0, Qt::AlignHCenter);
    auto* title = new QLabel(tr("%1 mode active").arg(mode), content);
    title->setObjectName(QStringLiteral("title"));
    title->setProperty("role", QStringLiteral("dialogTitle"));
    title->setAlignment(Qt::AlignHCenter);
    title->setWordWrap(true);
    lay->addWidget(title);
    auto* message = DialogKit::wrappedLabel(tr("You are currently in %1 mode.").arg(mode), content);
    message->setObjectName(QStringLiteral("message"));
    message->setAlignment(Qt::AlignHCenter);
    lay->addWidget(message);

    auto* box = new QFrame(content);
    box->setObjectName(QStringLiteral("featureBox"));
    box->setStyleSheet(QStringLiteral("QFrame#featureBox { border: 1px solid %1; border-radius: 12px; }")
                           .arg(AppTheme::color(s.outlineVariant).name()));
    auto* bl = new QVBoxLayout(box);
    bl->setContentsMargins(14, 12, 14, 12);
    bl->setSpacing(8);
    auto* head = new QLabel(tr("To enable cloud features:"), box);
    QFont bold = head->font();
    bold.setBold(true);
    head->setFont(bold);
    bl->addWidget(head);
    // Icon names paired with translated texts; each pair becomes one row of the box.
    const std::pair<const char*, QString> features[] = {
        {"cloud", tr("Remote access from anywhere")},
        {"schedule", tr("Schedule synchronization")},
        {"notifications", tr("Push notifications")},
        {"history", tr("Event history")},
    };
    for (const auto& [icon, text] : features) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(new Glyph(QString::fromLatin1(icon), 20, primary, box));
        row->addWidget(new QLabel(text, box), 1);
        bl->addLayout(row);
    }
    lay->addWidget(box);
    auto* note =
        DialogKit::wrappedLabel(tr("Sign in with your phone number to unlock all features."), content);
    QFont italic = note->font();
    italic.setItalic(true);
    italic.setPixelSize(12);
    note->setFont(italic);
    note->setProperty("role", QStringLiteral("muted"));
    note->setAlignment(Qt::AlignHCenter);
    lay->addWidget(note);
    scroll->setWidget(content);
    panelLayout()->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    // The outlined Stay button and the filled Sign in button share the row at equal stretch.
    _stay = DialogKit::button(tr("Stay in %1").arg(mode), DialogKit::ButtonKind::outlined, {}, panel());
    _stay->setObjectName(QStringLiteral("stay"));
    _signIn = SignInKit::wideButton(DialogKit::ButtonKind::filled, QStringLiteral("login"), panel());
    SignInKit::setWideText(_signIn, tr("Sign in"));
    _signIn->setObjectName(QStringLiteral("signIn"));
    buttons->addWidget(_stay, 1);
    buttons->addWidget(_signIn, 1);
    panelLayout()->addLayout(buttons);

    // Staying just closes the dialog; the mode is unchanged.
    connect(_stay, &QPushButton::clicked, this, &OverlayDialog::dismiss);
    connect(_signIn, &QPushButton::clicked, this, [this] {
        // Dismissed first, so the dialog is unregistered before sign-out starts; sign-out runs
        // only when Auth is registered.
        dismiss();
        // Signing out leaves the mode; the root then shows the sign-in page.
        if (auto* auth = Registry::I().tryGet<Auth>()) spawn(signOutAndTell(auth));
    });
}

// Accepts every press without the base handling, so a click on the scrim does not dismiss this
// dialog; it closes only through its buttons, Escape or Back.
void SpecialModeDialog::mousePressEvent(QMouseEvent* e) { e->accept(); }

void showSpecialModeDialog(bool demo) {
    // Any open overlay dialog blocks this one, so repeated chip taps do not stack dialogs.
    if (OverlayDialog::top()) return;
    QWidget* host = NavContext::host();
    if (!host) return;
    auto* dialog = new SpecialModeDialog(host, demo);
    // The dialog deletes itself after it finishes.
    dialog->open();
}

void onCloudIconTap(QWidget* screen, WSReconnectStatus backendStatus) {
    Q_UNUSED(screen);
    switch (backendStatus) {
        // Connected and connecting only inform the user.
        case WSReconnectStatus::connected:
            Snackbars::info(SpecialModeDialog::tr("Connected to cloud"));
            return;
        case WSReconnectStatus::connecting:
            Snackbars::info(SpecialModeDialog::tr("Connecting…"));
            return;
        default:
            break;
    }
    // Every other status informs the user and, when a hub is registered, starts a reconnect that
    // runs detached through spawn.
    Snackbars::info(SpecialModeDialog::tr("Reconnecting to cloud…"));
    if (auto* hub = Registry::I().tryGet<WsHub>()) spawn(hub->ensureBackendConnected());
}

namespace {

// The spinner of a connecting backend, as a button.
class ConnectingButton final : public QAbstractButton {
public:
    // 40×40, with a 24 px spinner inside 8 px margins.
    explicit ConnectingButton(QWidget* parent) : QAbstractButton(parent) {
        setFixedSize(40, 40);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        auto* lay = new QHBoxLayout(this);
        lay->setContentsMargins(8, 8, 8, 8);
        lay->addWidget(new CircularProgress(24, std::nullopt, this));
    }

protected:
    // Draws nothing itself; only the child spinner shows.
    void paintEvent(QPaintEvent*) override {}
};

}  // namespace

QWidget* backendConnectionIcon(QWidget* screen, QWidget* parent) {
    auto& r = Registry::I();
    auto* demo = r.tryGet<DemoModeService>();
    // Without a DemoModeService the app counts as being in normal mode.
    const AppMode mode = demo ? demo->appMode() : AppMode::normal;
    if (mode != AppMode::normal) {
        const bool isDemo = mode == AppMode::demo;
        const QColor c = isDemo ? QColor(0xF5, 0x7C, 0x00) : QColor(0x19, 0x76, 0xD2);
        auto* chip = new QPushButton(
            isDemo ? SpecialModeDialog::tr("DEMO") : SpecialModeDialog::tr("OFFLINE"), parent);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(
            QStringLiteral("QPushButton{color:%1;background:%2;border:1px solid %1;border-radius:10px;"
                           "padding:2px 8px;font-weight:bold;font-size:11px;}")
                .arg(c.name(), AppTheme::withAlpha(c, 0.12).name(QColor::HexArgb)));
        // The chip is the connection's context, so the connection ends with the chip.
        QObject::connect(chip, &QPushButton::clicked, chip, [isDemo] { showSpecialModeDialog(isDemo); });
        return chip;
    }
    auto* hub = r.tryGet<WsHub>();
    const WSReconnectStatus status = hub ? hub->status() : WSReconnectStatus::disconnected;
    // Before the link has had its first chance to connect, the backend counts as connecting.
    const bool untried = hub && !hub->hasTriedRoads() && status != WSReconnectStatus::connected;
    QAbstractButton* button = nullptr;
    if (status == WSReconnectStatus::connecting || untried) {
        button = new ConnectingButton(parent);
    } else {
        const bool up = status == WSReconnectStatus::connected;
        auto* b = new GlyphButton(up ? QStringLiteral("cloud_queue") : QStringLiteral("cloud_off"), QString(),
                                  40, 24, parent);
        // Only a link that is down gets the error colour.
        if (!up) b->setColor(AppTheme::color(AppTheme::scheme().error));
        button = b;
    }
    // A QPointer, so the lambda does not keep a dangling screen.
    QPointer<QWidget> where(screen);
    QObject::connect(button, &QAbstractButton::clicked, button, [where] {
        auto* h = Registry::I().tryGet<WsHub>();
        // The status is read again at tap time, with the same untried rule, since the control may
        // be older than the last change.
        WSReconnectStatus now = h ? h->status() : WSReconnectStatus::disconnected;
        if (h && !h->hasTriedRoads() && now != WSReconnectStatus::connected)
            now = WSReconnectStatus::connecting;
        onCloudIconTap(where, now);
    });
    return button;
}

BackendConnectionBadge::BackendConnectionBadge(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("backend-connection"));
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto& r = Registry::I();
    if (auto* hub = r.tryGet<WsHub>()) {
        connect(hub, &WsHub::backendStatusChanged, this, &BackendConnectionBadge::follow);
        connect(hub, &WsHub::roadsTriedChanged, this, &BackendConnectionBadge::follow);
    }
    if (auto* demo = r.tryGet<DemoModeService>())
        connect(demo, &DemoModeService::appModeChanged, this, &BackendConnectionBadge::follow);
    follow();
}

void BackendConnectionBadge::follow() {
    // The old control hides at once and is deleted later, from the event loop, not in the middle
    // of event delivery.
    if (_control) {
        _control->hide();
        _control->deleteLater();
    }
    // A fresh control each time; the layout holds only the current one.
    _control = backendConnectionIcon(this, this);
    layout()->addWidget(_control);
}
