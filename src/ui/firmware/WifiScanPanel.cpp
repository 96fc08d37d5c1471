/*
 * Shows Wi-Fi scan results as clickable rows under a scan button. WifiScanPanel owns the button
 * and one results area. Each showState call throws away the previous area and builds a new one
 * from the given WifiScanState, with one WifiNetworkRow per result. The button and the rows only
 * report presses through the callbacks given to the constructor. The panel keeps no scan state of
 * its own, so the caller must call showState again after every change.
 */
#include "firmware/WifiScanPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "firmware/FirmwareWidgets.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/Glyph.h"

namespace {

// An icon and a short text: the failure or the empty result of a scan.
QWidget* scanMessage(const QString& icon, const QString& text, bool error, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(error ? QStringLiteral("wifi-scan-error") : QStringLiteral("wifi-scan-empty"));
    auto* lay = new QHBoxLayout(box);
    lay->setContentsMargins(4, 8, 4, 8);
    lay->setSpacing(10);
    // Failures use the error colour and empty results the muted colour, for both the icon and the
    // text.
    const QColor colour = error ? role(&M3Scheme::error) : role(&M3Scheme::onSurfaceVariant);
    lay->addWidget(new Glyph(icon, 20, colour, box), 0, Qt::AlignTop);
    auto* label = new QLabel(text, box);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    Look::setTextColor(label, colour);
    lay->addWidget(label, 1);
    return box;
}

}  // namespace

// The thresholds are in dBm: -55 and above gives four bars, -67 to -56 two bars, -78 to -68 one
// bar, and below -78 the bad icon. Zero is taken as no reading and also gets the bad icon. For
// example, -60 gives network_wifi_2_bar.
QString WifiNetworkRow::signalIcon(int64_t rssi) {
    if (rssi == 0) return QStringLiteral("signal_wifi_bad");
    if (rssi >= -55) return QStringLiteral("signal_wifi_4_bar");
    if (rssi >= -67) return QStringLiteral("network_wifi_2_bar");
    if (rssi >= -78) return QStringLiteral("network_wifi_1_bar");
    return QStringLiteral("signal_wifi_bad");
}

// The selected flag is fixed at construction and decides the checked state, the colours, the bold
// name and the trailing check mark. showState therefore builds new rows rather than updating old
// ones when the selection changes.
WifiNetworkRow::WifiNetworkRow(const WifiNetworkM& network, bool selected, QWidget* parent)
    : QAbstractButton(parent), _icon(signalIcon(network.rssi)) {
    setObjectName(QStringLiteral("wifi-network-") + network.ssid);
    setCheckable(true);
    setChecked(selected);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(network.ssid);
    const QColor primary = role(&M3Scheme::primary);
    const QColor muted = role(&M3Scheme::onSurfaceVariant);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(12, 8, 12, 8);
    lay->setSpacing(12);
    lay->addWidget(new Glyph(_icon, 23, selected ? primary : muted, this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new QLabel(this);
    name->setObjectName(QStringLiteral("wifi-network-name"));
    name->setTextFormat(Qt::PlainText);
    QFont nameFont = name->font();
    if (selected) nameFont.setWeight(QFont::DemiBold);
    name->setFont(nameFont);
    // Long names are cut to 260 pixels with an ellipsis. The tooltip carries the full name,
    // HTML-escaped so it is shown literally.
    name->setText(name->fontMetrics().elidedText(network.ssid, Qt::ElideRight, 260));
    name->setToolTip(network.ssid.toHtmlEscaped());
    // A name reads from the start of the row whatever its own direction.
    name->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter |
                       (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    if (selected) Look::setTextColor(name, primary);
    texts->addWidget(name);
    auto* details = new QHBoxLayout;
    details->setSpacing(4);
    // Whether a password is needed decides both the lock icon and the detail text.
    const bool locked = network.requiresPassword();
    details->addWidget(
        new Glyph(locked ? QStringLiteral("lock") : QStringLiteral("lock_open"), 14, muted, this));
    auto* detail = new QLabel(this);
    detail->setObjectName(QStringLiteral("wifi-network-detail"));
    detail->setTextFormat(Qt::PlainText);
    QFont small = detail->font();
    small.setPixelSize(12);
    detail->setFont(small);
    Look::setTextColor(detail, muted);
    // The strength reads left to right in every language.
    detail->setText((locked ? tr("Password required") : tr("Open network")) + QStringLiteral(" · ") +
                    QChar(0x202A) + QString::number(network.rssi) + QStringLiteral(" dBm") + QChar(0x202C));
    details->addWidget(detail);
    details->addStretch(1);
    texts->addLayout(details);
    lay->addLayout(texts, 1);
    if (selected) lay->addWidget(new Glyph(QStringLiteral("check_circle"), 20, primary, this));
    setMinimumHeight(56);
}

// Paints only a background tint: 8% primary when checked, 4% when hovered, and nothing otherwise.
// The child widgets draw over it.
void WifiNetworkRow::paintEvent(QPaintEvent*) {
    if (!isChecked() && !underMouse()) return;
    QPainter p(this);
    p.fillRect(rect(), AppTheme::withAlpha(role(&M3Scheme::primary), isChecked() ? 0.08 : 0.04));
}

// The icon and the spinner share the button's leading slot, and showState decides which one shows.
// The closing showState call with an empty state leaves the button enabled and an idle area.
WifiScanPanel::WifiScanPanel(std::function<void()> onScan, std::function<void(const WifiNetworkM&)> onSelect,
                             QWidget* parent)
    : QWidget(parent), _onScan(std::move(onScan)), _onSelect(std::move(onSelect)) {
    setObjectName(QStringLiteral("wifi-network-scan-panel"));
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(12);
    _button = new QPushButton(this);
    _button->setObjectName(QStringLiteral("wifi-scan-button"));  // drawn by the application style sheet
    _button->setMinimumHeight(44);
    const QColor onTonal = role(&M3Scheme::onSecondaryContainer);
    auto* lead = new QWidget;
    auto* leadLay = new QHBoxLayout(lead);
    leadLay->setContentsMargins(0, 0, 0, 0);
    _icon = new Glyph(QStringLiteral("wifi_find"), 20, onTonal, lead);
    _spinner = new CircularProgress(18, onTonal, lead);
    leadLay->addWidget(_icon);
    leadLay->addWidget(_spinner);
    _label = fillButton(_button, lead, tr("Scan networks"), onTonal);
    connect(_button, &QPushButton::clicked, this, [this] {
        // A callback may be empty, in which case presses are ignored.
        if (_onScan) _onScan();
    });
    _layout->addWidget(_button);
    showState(WifiScanState{}, QString());
}

void WifiScanPanel::showState(const WifiScanState& state, const QString& currentSsid) {
    _button->setEnabled(!state.scanning);
    setButtonLabel(_button, _label, state.scanning ? tr("Scanning nearby networks…") : tr("Scan networks"));
    _icon->setVisible(!state.scanning);
    _spinner->setVisible(state.scanning);

    // deleteLater defers the deletion to the event loop, so a call made from inside a row's click
    // handler does not destroy that row while it is still running.
    if (_area) {
        _layout->removeWidget(_area);
        _area->deleteLater();
    }
    _area = new QWidget(this);
    auto* lay = new QVBoxLayout(_area);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(8);
    // Scanning or never scanned leaves the area empty. A failed scan shows the error message. A
    // finished scan with no results shows the empty message. Results are listed even after a
    // failed scan, below the error message.
    if (state.scanning || !state.scanned) {
        _area->setObjectName(state.scanning ? QStringLiteral("wifi-scan-progress")
                                            : QStringLiteral("wifi-scan-idle"));
    } else {
        _area->setObjectName(state.failed ? QStringLiteral("wifi-scan-error-results")
                                          : QStringLiteral("wifi-scan-results"));
        if (state.failed)
            lay->addWidget(scanMessage(
                QStringLiteral("wifi_off"),
                tr("Couldn’t scan networks. You can still enter the Wi-Fi name manually."), true, _area));
        else if (state.results.empty())
            lay->addWidget(scanMessage(QStringLiteral("search_off"),
                                       tr("No networks found. Move closer to your router and try again."),
                                       false, _area));
        if (!state.results.empty()) {
            auto* list = new QWidget;
            list->setObjectName(QStringLiteral("wifi-network-list"));
            auto* rows = new QVBoxLayout(list);
            rows->setContentsMargins(0, 0, 0, 0);
            rows->setSpacing(0);
            bool first = true;
            for (const WifiNetworkM& network : state.results) {
                // A divider goes between rows, never before the first one.
                if (!first) {
                    auto* line = new QFrame(list);
                    line->setFixedHeight(1);
                    Look::setFill(line, role(&M3Scheme::outlineVariant));
                    rows->addWidget(line);
                }
                first = false;
                // A row reads as selected only when its SSID equals currentSsid exactly.
                auto* row = new WifiNetworkRow(network, network.ssid == currentSsid, list);
                // The network is captured by value, so the callback still has it after the state
                // passed in is gone.
                connect(row, &QAbstractButton::clicked, this, [this, network] {
                    if (_onSelect) _onSelect(network);
                });
                rows->addWidget(row);
            }
            auto* scroll = new QScrollArea(_area);
            scroll->setObjectName(QStringLiteral("wifi-network-scroll"));
            scroll->setWidgetResizable(true);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidget(list);
            // The list scrolls once it is taller than 280 pixels. Below that, the minimum height
            // is its hint plus 2, so a 170-pixel list gets 172 and shows without scrolling.
            scroll->setMaximumHeight(280);
            scroll->setMinimumHeight(std::min(280, list->sizeHint().height() + 2));
            lay->addWidget(scroll);
        }
    }
    // The new area is appended after the button, taking the place the removed one had.
    _layout->addWidget(_area);
    _area->show();
}
