#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "dialogs/OverlayDialog.h"
#include "models/ModuleVM.h"
#include "records/IRCodeM.h"
#include "rules/SecurityRequest.h"
#include "security/CodeLibraryPage.h"

class CScaffold;
class GlyphButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
struct WSData;

// The name and device label a user gives an IR code; a blank text is none.
struct IRNameResult {
    std::optional<QString> name;
    std::optional<QString> device;
};

// The dialog that names an IR code: "Code name" and "Device (optional)".
class IRNameDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IRNameDialog)

public:
    IRNameDialog(QWidget* host, const QString& title, const QString& confirmLabel, const QString& name,
                 const QString& device);
    static QCoro::Task<std::optional<IRNameResult>> ask(QString title, QString confirmLabel, QString name,
                                                        QString device);

    QLineEdit* nameField() const { return _name; }
    QLineEdit* deviceField() const { return _device; }
    QPushButton* confirmButton() const { return _confirm; }
    QPushButton* cancelButton() const { return _cancel; }
    std::shared_ptr<std::optional<IRNameResult>> result() const { return _result; }

private:
    std::shared_ptr<std::optional<IRNameResult>> _result = std::make_shared<std::optional<IRNameResult>>();
    QLineEdit* _name;
    QLineEdit* _device;
    QPushButton* _confirm;
    QPushButton* _cancel;
};

// The details of one IR code, as a bottom sheet: a row per field and the first raw samples.
class IRDetailsSheet final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IRDetailsSheet)

public:
    IRDetailsSheet(QWidget* host, const IRCodeM& code);
    static QCoro::Task<void> show(IRCodeM code);

    // The value shown beside a label ("Frequency", "Raw samples", ...); empty when there is no row.
    QString valueOf(const QString& label) const;
    QString samplesText() const;
    std::shared_ptr<std::optional<bool>> result() const { return _result; }

private:
    std::shared_ptr<std::optional<bool>> _result = std::make_shared<std::optional<bool>>();
    std::vector<std::pair<QString, QLabel*>> _rows;
    QLabel* _samples = nullptr;
};

// The screen "IR remotes" of one module: the IR codes stored on the module, the last code it received,
// learning a new code, sending, renaming, deleting and the details of a code. It speaks to the module
// over the local network only; nothing is kept on disk.
class IRRemotesV final : public CodeLibraryPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IRRemotesV)

public:
    static constexpr int kLearnMs = 45000;

    explicit IRRemotesV(ModuleVmPtr module, QWidget* parent = nullptr);
    ~IRRemotesV() override;

    // A still picture for the gallery, without any request.
    struct Preview {
        std::vector<IRCodeM> codes;
        std::optional<IRCodeM> last;
        bool learning = false;
        std::optional<QString> error;
        std::optional<int64_t> highlightedHash;
    };
    IRRemotesV(ModuleVmPtr module, const Preview& preview, QWidget* parent = nullptr);

    const std::vector<IRCodeM>& codes() const { return _codes; }
    const std::optional<IRCodeM>& lastCode() const { return _last; }
    bool isLearning() const { return _learning; }
    std::optional<int64_t> highlightedHash() const { return _highlight; }
    QTimer& learnTimer() { return _learnTimer; }
    QPushButton* learnButton() const { return _fab; }
    GlyphButton* refreshButton() const { return _refresh; }

    // What the controls do.
    void reload();
    void learn();
    void cancelLearning();
    void sendCode(const IRCodeM& code);
    void sendLast();
    void saveLast();
    void rename(const IRCodeM& code);
    void remove(const IRCodeM& code);
    void details(const IRCodeM& code);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void fillBody(QWidget* content) override;
    void frameState() override;
    void _handleWsData(const WSData& data) override;

private:
    // One request over the command path; `silent` for the requests whose failure nobody is told of.
    QCoro::Task<SecurityRequestResult> _send(Json packet, bool silent = false);
    QCoro::Task<void> _load();
    QCoro::Task<void> _onLearn();
    QCoro::Task<void> _cancelLearn();
    QCoro::Task<void> _runMutation(Json packet, QString successText, bool reload);
    QCoro::Task<void> _onSaveLast();
    QCoro::Task<void> _onRename(IRCodeM code);
    QCoro::Task<void> _onDelete(IRCodeM code);
    QCoro::Task<void> _onDetails(IRCodeM code);
    void _build();
    QWidget* _codeCard(const IRCodeM& code, QWidget* parent);
    QWidget* _lastCard(const IRCodeM& code, QWidget* parent);

    std::vector<IRCodeM> _codes;
    bool _learning = false;
    bool _live = true;  // false for the gallery's still picture, which speaks to no module
    std::optional<IRCodeM> _last;
    QTimer _learnTimer;
    GlyphButton* _refresh = nullptr;
    QPushButton* _fab = nullptr;
};
