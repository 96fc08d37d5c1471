#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "firmware/TransferToken.h"
#include "models/ModuleVM.h"

class CScaffold;
class FirmwareUpdateApi;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;

// The firmware update page of one module: asks the backend for the latest image once per visit,
// offers the update while the module runs an older version, downloads the image (held for the
// page's life), and uploads it with its SHA-256 to the module's verified local address, showing
// both transfers. Only protocol-1 HM9 modules can be updated; others show their version alone.
// The page follows its own module in the app-wide list (a change of another module costs it
// nothing) and keeps the module it has when the list no longer holds it. Closing the page cancels
// the query and the transfer; nothing arrives after that.
class ModuleUpdateV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleUpdateV)

public:
    static constexpr char kDisposedReason[] = "Module update route disposed";

    // `module` may be null: the page then takes the module of id `mid` from the list, at once or
    // when the list first publishes it.
    explicit ModuleUpdateV(ModuleVmPtr module, QString mid = {}, QWidget* parent = nullptr);
    ~ModuleUpdateV() override;

    // A still picture of the page in a given state, without any request (the gallery).
    struct Preview {
        std::optional<QString> latest;
        bool checking = false;
        std::optional<double> download;
        std::optional<double> upload;
        bool imageHeld = false;
        bool uploadDone = false;
        bool busy = false;
    };
    ModuleUpdateV(ModuleVmPtr module, const Preview& preview, QWidget* parent = nullptr);

    const ModuleVmPtr& module() const { return _module; }
    const std::optional<QString>& latestVersion() const { return _latest; }
    bool isChecking() const { return _checking; }
    bool isBusy() const { return _busy; }
    bool hasImage() const { return _image.has_value(); }
    std::optional<double> downloadProgress() const { return _downloadProgress; }
    std::optional<double> uploadProgress() const { return _uploadProgress; }
    bool canUpdate() const { return _canUpdate(); }

Q_SIGNALS:
    // After every rebuild of the page's controls.
    void rebuilt();
    // When an update run has ended (completed, failed or stopped).
    void updateFinished();

private:
    // The latest-version query, once per page and only once the module is known.
    QCoro::Task<void> _init();
    // A published list added, changed or removed the page's module.
    void _follow(const ModuleVmPtr& found);
    QCoro::Task<QString> _getLatestVersion();
    bool _canUpdate() const;
    QCoro::Task<void> _onUpdate();
    QCoro::Task<QByteArray> _download();
    QCoro::Task<void> _upload(QByteArray image);
    void _buildUi();
    void _rebuild();
    void _showQueryError();
    void _setProgress(std::optional<double>& target, qint64 done, qint64 total);

    ModuleVmPtr _module;
    QString _mid;
    FirmwareUpdateApi* _updateApi = nullptr;
    std::optional<QString> _latest;
    bool _checking = false;
    std::optional<double> _downloadProgress;
    std::optional<double> _uploadProgress;
    bool _busy = false;
    bool _uploadDone = false;
    std::optional<QByteArray> _image;
    std::optional<QString> _digest;
    TransferTokenPtr _queryToken;
    TransferTokenPtr _transferToken;
    bool _latestRequested = false;
    bool _errorShown = false;
    std::optional<QElapsedTimer> _errorShownAt;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

    CScaffold* _scaffold = nullptr;
    QStackedLayout* _stack = nullptr;
    QLabel* _current = nullptr;
    QLabel* _latestLabel = nullptr;
    QWidget* _directOk = nullptr;
    QWidget* _directNo = nullptr;
    QPushButton* _button = nullptr;
    QWidget* _downloadSection = nullptr;
    QWidget* _downloadDone = nullptr;
    QWidget* _downloadSpinner = nullptr;
    QProgressBar* _downloadBar = nullptr;
    QWidget* _uploadSection = nullptr;
    QWidget* _uploadDoneMark = nullptr;
    QWidget* _uploadSpinner = nullptr;
    QProgressBar* _uploadBar = nullptr;
};
