#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "dialogs/OverlayDialog.h"
#include "models/ModuleVM.h"
#include "records/RFCodeM.h"
#include "rules/SecurityRequest.h"
#include "security/CodeLibraryPage.h"

class CScaffold;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
struct WSData;

// What the RF code dialog gives: the code (none when empty), the trimmed name and device label.
struct RFEditValues {
    std::optional<int64_t> code;
    QString name;
    QString device;
};

// The dialog "RF Code": the code (digits only; read-only when one is given), the name and the device.
class RFCodeDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RFCodeDialog)

public:
    RFCodeDialog(QWidget* host, std::optional<int64_t> code, const QString& name, const QString& device,
                 bool allowMissingCode);
    static QCoro::Task<std::optional<RFEditValues>> ask(std::optional<int64_t> code, QString name,
                                                        QString device, bool allowMissingCode);

    QLineEdit* codeField() const { return _code; }
    QLineEdit* nameField() const { return _name; }
    QLineEdit* deviceField() const { return _device; }
    QPushButton* saveButton() const { return _save; }
    std::shared_ptr<std::optional<RFEditValues>> result() const { return _result; }

private:
    std::shared_ptr<std::optional<RFEditValues>> _result = std::make_shared<std::optional<RFEditValues>>();
    bool _allowMissing;
    QLineEdit* _code = nullptr;
    QLineEdit* _name;
    QLineEdit* _device;
    QPushButton* _save;
};

// The screen "RF Signals" of one module: its library of RF codes, the code it received last, saving
// that code under a name, renaming and deleting entries. It transmits nothing and keeps nothing on
// disk; requests go over the local network or the relay.
class RFSignalsV final : public CodeLibraryPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RFSignalsV)

public:
    static constexpr int kRefreshMs = 30000;

    explicit RFSignalsV(ModuleVmPtr module, QWidget* parent = nullptr);
    ~RFSignalsV() override;

    // A still picture for the gallery, without any request.
    struct Preview {
        std::vector<RFCodeM> entries;
        bool unsupported = false;
        std::optional<QString> error;
        std::optional<int64_t> lastCode;
        std::optional<QDateTime> lastCodeTime;
    };
    RFSignalsV(ModuleVmPtr module, const Preview& preview, QWidget* parent = nullptr);

    const std::vector<RFCodeM>& entries() const { return _entries; }
    bool isUnsupported() const { return _unsupported; }
    std::optional<int64_t> lastCode() const { return _lastCode; }
    std::optional<int64_t> highlightedCode() const { return _highlight; }
    // The first entry whose code is the last code.
    std::optional<RFCodeM> savedLastCode() const;
    QString receivedText() const;
    QPushButton* saveLastButton() const { return _saveLast; }

    // What the controls do.
    void reload();
    void saveLast();
    void rename(const RFCodeM& entry);
    void remove(const RFCodeM& entry);

protected:
    void fillBody(QWidget* content) override;
    void _handleWsData(const WSData& data) override;

private:
    QCoro::Task<SecurityRequestResult> _send(Json packet);
    QCoro::Task<void> _load();
    QCoro::Task<void> _runSave(Json packet);
    QCoro::Task<void> _onSaveLast();
    QCoro::Task<void> _onRename(RFCodeM entry);
    QCoro::Task<void> _onDelete(RFCodeM entry);
    void _build(bool live);

    std::vector<RFCodeM> _entries;
    bool _unsupported = false;
    std::optional<int64_t> _lastCode;
    std::optional<QDateTime> _lastCodeTime;
    QTimer _refreshTimer;
    QPushButton* _saveLast = nullptr;
};
