/*
 * Declares the new-request form widget. The live constructor loads devices; the preview
 * constructor is fed fixed state for the gallery. Beyond submit and the state accessors, it
 * exposes its child widgets. devicesLoaded fires after a background load refills the device box,
 * and submitted fires after every finished submit attempt, whether it succeeded or failed. The
 * private helpers share _busy and _consentGiven, which gate the create button, and _draft, which
 * supplies the idempotency key and keeps a built payload between attempts.
 */
#pragma once

#include <QCoroTask>
#include <QWidget>
#include <optional>
#include <vector>

#include "models/SupportRecords.h"
#include "support/SupportRequestKeys.h"

class CScaffold;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class SupportDiagnosticsConsentTile;
class SupportEmojiPickerButton;

// "Ask for help": the form of a new support request. The request travels in one upload with a
// diagnostic payload; after success the form gives way to the conversation of the new request.
class NewSupportTicketV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewSupportTicketV)

public:
    explicit NewSupportTicketV(SupportConfiguration configuration, QWidget* parent = nullptr);

    // A still picture for the gallery: these device options and states, no request.
    struct Preview {
        std::vector<SupportDeviceOption> deviceOptions;
        // Starting state of the consent checkbox and of the create button's gate.
        bool consent = false;
        // Applied last, after fields and validation, locking the controls and showing loading.
        bool busy = false;
        QString subject;
        QString description;
        bool showDescriptionError = false;
    };
    NewSupportTicketV(SupportConfiguration configuration, Preview preview, QWidget* parent = nullptr);

    void submit();
    bool isBusy() const { return _busy; }
    const std::optional<QString>& categoryKey() const { return _categoryKey; }
    const std::optional<QString>& moduleId() const { return _moduleId; }
    // Taken from _draft; the same key is put into every payload built for this form.
    const QString& idempotencyKey() const { return _draft.key(); }

    // Null when the configuration lists no categories.
    QComboBox* categoryBox() const { return _category; }
    QComboBox* deviceBox() const { return _device; }
    QLineEdit* subjectField() const { return _subject; }
    QPlainTextEdit* descriptionField() const { return _description; }
    QLabel* descriptionError() const { return _descriptionError; }
    SupportDiagnosticsConsentTile* consentTile() const { return _consent; }
    SupportEmojiPickerButton* emojiButton() const { return _emoji; }
    QPushButton* createButton() const { return _create; }

Q_SIGNALS:
    void devicesLoaded();
    void submitted();

private:
    void _build(const Preview& preview);
    void _fillDevices();
    QCoro::Task<void> _loadDevices();
    QCoro::Task<void> _submit();
    bool _validate();
    void _setBusy(bool busy);
    void _updateEnabled();

    SupportConfiguration _configuration;
    std::vector<SupportDeviceOption> _deviceOptions;
    // Starts at the first configured category and follows the combo box; empty when there are no
    // categories.
    std::optional<QString> _categoryKey;
    // Empty means no device. It is set only by a user's choice, and _fillDevices clears it when
    // its mid is no longer listed.
    std::optional<QString> _moduleId;
    SupportTicketDraft _draft;
    bool _busy = false;
    bool _consentGiven = false;

    CScaffold* _scaffold = nullptr;
    QComboBox* _category = nullptr;
    QComboBox* _device = nullptr;
    QLineEdit* _subject = nullptr;
    QLabel* _subjectCounter = nullptr;
    QPlainTextEdit* _description = nullptr;
    QLabel* _descriptionCounter = nullptr;
    QLabel* _descriptionError = nullptr;
    SupportEmojiPickerButton* _emoji = nullptr;
    SupportDiagnosticsConsentTile* _consent = nullptr;
    QPushButton* _create = nullptr;
};
