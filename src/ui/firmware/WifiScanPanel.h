#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "models/WifiNetworkM.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

// What the network page knows of its scans.
struct WifiScanState {
    bool scanning = false;
    bool scanned = false;  // at least one scan has finished
    bool failed = false;   // the last finished scan failed
    std::vector<WifiNetworkM> results;
    std::optional<WifiNetworkM> selected;
};

// One network of a scan: signal icon, name, whether it needs a password, and its strength; the
// whole row is one button that reads as checked while it is the chosen network.
class WifiNetworkRow final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WifiNetworkRow)

public:
    WifiNetworkRow(const WifiNetworkM& network, bool selected, QWidget* parent = nullptr);
    // The Material icon for a signal strength in dBm.
    static QString signalIcon(int64_t rssi);
    QString iconName() const { return _icon; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString _icon;
};

// The scan button and the area of results below it. It shows the state it is given and reports
// presses of the button and of the rows.
class WifiScanPanel final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WifiScanPanel)

public:
    WifiScanPanel(std::function<void()> onScan, std::function<void(const WifiNetworkM&)> onSelect,
                  QWidget* parent = nullptr);

    // Shows the state; `currentSsid` is the sanitized name in the form (its row reads as selected).
    void showState(const WifiScanState& state, const QString& currentSsid);
    QPushButton* button() const { return _button; }
    QWidget* resultsArea() const { return _area; }

private:
    std::function<void()> _onScan;
    std::function<void(const WifiNetworkM&)> _onSelect;
    QPushButton* _button;
    QWidget* _icon;
    QWidget* _spinner;
    QLabel* _label;
    QWidget* _area = nullptr;
    QVBoxLayout* _layout;
};
