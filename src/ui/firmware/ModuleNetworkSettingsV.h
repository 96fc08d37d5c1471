#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>

#include "firmware/WifiScanPanel.h"
#include "models/LConfigM.h"

class DraftWatch;
class QAction;
namespace module_watch {
class LocalSettingsWatch;
}
class QLabel;
class QLineEdit;
class QPushButton;
class RestService;
class WifiScanPanel;

// The "Network Setup" page of one module: Wi-Fi station or hotspot, the network name and password
// (with a scan of the networks the module hears, for modules that can scan), and an existing static
// address and gateway kept editable. "Save" writes the keys the page edits with one "lconfig.set"
// that restarts the module, only to the module's verified local address, and closes the page;
// a failure leaves everything as typed. The save reads the settings again in the module's write
// turn: a change found there stops it once (the bar); the write carries the user's changes over the
// module's newest values, so a key the user left alone (the masked password) goes back as the module
// holds it. A good save closes the page without a notice. A save pressed goes out even when the page
// closes before its turn comes; its outcome is then told by a notice.
class ModuleNetworkSettingsV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleNetworkSettingsV)

public:
    ModuleNetworkSettingsV(QString localAddress, LConfigM settings, bool scanSupported, QString mid,
                           QString moduleName, QWidget* parent = nullptr);
    ~ModuleNetworkSettingsV() override;

    // The bar that says when the module's network settings changed since they were read.
    DraftWatch* draftWatch() const;

    // How long one scan may take, the password prompt included.
    static constexpr std::chrono::milliseconds kScanLimit{12000};

    bool isAp() const { return _isAp; }
    bool advancedExpanded() const { return _advancedExpanded; }
    const WifiScanState& scanState() const { return _scan; }
    // The validation message shown under a field ("ssid", "password", "ips", "ipg"), empty when none.
    QString errorOf(const QString& field) const;
    QLabel* infoText() const { return _info; }
    // Shows a scan state as it is, without a request (the gallery).
    void previewScan(const WifiScanState& state);

    // The actions of the page, as its controls run them.
    void _setApMode(bool hotspot);
    void _onSsidChanged(const QString& text);
    void _onStaticIpChanged(const QString& text);
    void _onGatewayChanged(const QString& text);
    QCoro::Task<void> _onDone();
    QCoro::Task<void> _scanForNetworks();
    void _selectNetwork(const WifiNetworkM& network);

Q_SIGNALS:
    // After every change of what the page shows.
    void rebuilt();
    void scanFinished();
    void saveFailed();
    // The page asks to be closed after a save went out.
    void done();

private:
    // Shows the module's settings in place of the draft (Reload).
    void _reload(const LConfigM& settings);
    // Own writes changed the settings since the page opened: each field the user left shows them.
    void _takeUntouched(const LConfigM& settings);
    // The keys the page writes, as the form holds them.
    LConfigM _formConfig() const;
    // The form's keys (`config`) with each one the user left as it started (`start`) taken from
    // `newest`.
    static LConfigM _userChangesOn(LConfigM config, const LConfigM& start, const LConfigM& newest);
    struct Field {
        QWidget* box = nullptr;
        QLabel* label = nullptr;
        QLineEdit* edit = nullptr;
        QLabel* error = nullptr;
    };
    Field _makeField(const QString& objectName, const QString& initial, QWidget* parent);
    void _setError(Field& f, const std::optional<QString>& message);
    bool _validate();
    void _rebuild();
    RestService _rest() const;
    bool _hasInitialAdvancedNetwork() const;
    bool _canShowAdvancedNetwork() const { return !_isAp && _hasInitialAdvancedNetwork(); }
    bool _advancedNetworkActive() const { return _canShowAdvancedNetwork() && _advancedExpanded; }
    bool _selectedNetworkIsOpen() const;
    std::optional<QString> _initialStaticIp() const;
    std::optional<QString> _initialGatewayIp() const;
    void _clearFocus();

    QString _address;
    LConfigM _settings;
    LConfigM _start;  // the form's keys as the form started (or was reloaded)
    bool _scanSupported;
    QString _mid;
    QString _moduleName;

    bool _isAp;
    bool _advancedExpanded;
    bool _passwordVisible = false;
    std::optional<QString> _currentSsid;
    std::optional<QString> _autoGateway;
    module_watch::LocalSettingsWatch* _watch = nullptr;
    WifiScanState _scan;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

    class ModeCard;
    ModeCard* _stationCard = nullptr;
    ModeCard* _hotspotCard = nullptr;
    WifiScanPanel* _scanPanel = nullptr;
    Field _ssid;
    Field _password;
    QAction* _eye = nullptr;
    QLabel* _info = nullptr;
    QWidget* _infoBox = nullptr;
    QPushButton* _advancedButton = nullptr;
    QWidget* _advancedBox = nullptr;
    Field _staticIp;
    Field _gateway;
    QPushButton* _saveButton = nullptr;
    bool _saving = false;  // one save in flight at a time
};
