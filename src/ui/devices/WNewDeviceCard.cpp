/*
 * Shows one discovered module that waits for a decision, as a card. It has a head with an icon
 * tile, a title, the elided name and a badge that follows the layout direction, then Name and ID
 * rows, then Add and Reject buttons. Both buttons start detached tasks with spawn. Add calls the
 * callback with true at once. Reject first asks, and calls it with false only on OK. Each task
 * holds its own copy of the callback, so a decision can finish after the card is destroyed.
 */
#include "devices/WNewDeviceCard.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "devices/DeviceListing.h"
#include "dialogs/DialogKit.h"
#include "ports/Dialogs.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "wids/AppCard.h"
#include "wids/Glyph.h"

namespace {

// Runs a decision from a copy of the callback that this task holds: a callback that is a lambda
// coroutine keeps its captures in the callback, and the card that holds it may go before the decision
// is carried out (a list that no longer shows the module as new drops its card).
QCoro::Task<void> runDecision(WNewDeviceCard::Decide decide, bool add) {
    // decide is a by-value parameter, so this coroutine's frame owns the copy for as long as the
    // returned task runs.
    QCoro::Task<void> deciding = decide(add);
    co_await std::move(deciding);
}

}  // namespace

WNewDeviceCard::WNewDeviceCard(const QString& mid, const QString& name, Decide decide, QWidget* parent)
    : QWidget(parent), _mid(mid), _decide(std::move(decide)) {
    setObjectName(QStringLiteral("new-device-") + mid);
    const M3Scheme& s = AppTheme::scheme();
    auto* inner = new QWidget;
    auto* v = new QVBoxLayout(inner);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);

    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    auto* tile = new QLabel(inner);
    tile->setFixedSize(40, 40);
    tile->setObjectName(QStringLiteral("new-device-tile"));
    auto* icon = new Glyph(QStringLiteral("wifi_tethering"), 24, AppTheme::color(s.onPrimary), tile);
    icon->setGeometry(8, 8, 24, 24);
    head->addWidget(tile);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* title = new QLabel(tr("New device detected"), inner);
    QFont tf = title->font();
    tf.setWeight(QFont::DemiBold);
    title->setFont(tf);
    texts->addWidget(title);
    // A module with an empty name is shown by its mid in the subtitle. The Name row below still
    // gets the empty name.
    const QString shown = name.isEmpty() ? mid : name;
    _subtitle = new QLabel(inner);
    _subtitle->setObjectName(QStringLiteral("new-device-subtitle"));
    _subtitle->setTextFormat(Qt::PlainText);
    // The subtitle is cut with an ellipsis at 240 pixels in the label's current font; the tooltip
    // keeps the full text.
    _subtitle->setText(_subtitle->fontMetrics().elidedText(shown, Qt::ElideRight, 240));
    // The tooltip is escaped so that a name holding markup shows as text and is not rendered.
    _subtitle->setToolTip(shown.toHtmlEscaped());
    Look::setTextColor(_subtitle, AppTheme::color(s.onSurfaceVariant));
    alignToStart(_subtitle, layoutDirection());
    texts->addWidget(_subtitle);
    head->addLayout(texts, 1);
    _badge = new QLabel(inner);
    _badge->setObjectName(QStringLiteral("new-device-badge"));
    head->addWidget(_badge, 0, Qt::AlignTop);
    v->addLayout(head);
    updateBadge();

    auto* info = new QFrame(inner);
    info->setObjectName(QStringLiteral("new-device-info"));
    auto* iv = new QVBoxLayout(info);
    iv->setContentsMargins(12, 8, 12, 8);
    auto* nameRow = new InfoRow(QStringLiteral("label"), tr("Name"), name, info);
    nameRow->setObjectName(QStringLiteral("new-device-name"));
    nameRow->valueLabel()->setTextFormat(Qt::PlainText);
    alignToStart(nameRow->valueLabel(), layoutDirection());
    iv->addWidget(nameRow);
    auto* idRow = new InfoRow(QStringLiteral("fingerprint"), tr("ID"), mid, info);
    idRow->setObjectName(QStringLiteral("new-device-id"));
    idRow->valueLabel()->setTextFormat(Qt::PlainText);
    alignToStart(idRow->valueLabel(), layoutDirection());
    iv->addWidget(idRow);
    v->addWidget(info);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    _add = DialogKit::button(tr("Add"), DialogKit::ButtonKind::filled, QStringLiteral("add"), inner);
    _reject =
        DialogKit::button(tr("Reject"), DialogKit::ButtonKind::outlined, QStringLiteral("close"), inner);
    buttons->addWidget(_add, 1);
    buttons->addWidget(_reject, 1);
    v->addLayout(buttons);
    // runDecision gets its own copy of _decide when the click happens, so the running task never
    // reads the card's member afterwards.
    connect(_add, &QPushButton::clicked, this, [this] { spawn(runDecision(_decide, true)); });
    connect(_reject, &QPushButton::clicked, this, [this] { spawn(confirmReject()); });

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    AppCardArgs args;
    args.padding = QMargins(16, 16, 16, 16);
    lay->addWidget(new AppCard(inner, args, this));
}

QCoro::Task<void> WNewDeviceCard::confirmReject() {
    // The callback is copied: the card may be gone once the dialog closes.
    const Decide decide = _decide;
    ConfirmArgs args;
    args.title = tr("The device will not be added");
    args.confirmLabel = tr("OK");
    args.cancelLabel = tr("Back");
    QCoro::Task<std::optional<bool>> asking =
        dConfirmation(tr("You can change this later from the Devices page in the side menu."), args);
    const auto answer = co_await std::move(asking);
    // Back gives false and a dismissal gives nullopt; both end here without calling the callback.
    if (answer != true) co_return;
    // Uses the local copy and not _decide, since this runs after the await, when the card may
    // already be destroyed.
    QCoro::Task<void> deciding = decide(false);
    co_await std::move(deciding);
}

void WNewDeviceCard::updateBadge() {
    // The word follows the direction: Persian and Arabic share theirs.
    _badge->setText(layoutDirection() == Qt::RightToLeft ? QStringLiteral("جدید") : QStringLiteral("NEW"));
}

void WNewDeviceCard::changeEvent(QEvent* e) {
    // Forwarding to QWidget keeps the base handling for every event type, this one included.
    if (e->type() == QEvent::LayoutDirectionChange) updateBadge();
    QWidget::changeEvent(e);
}
