#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "dialogs/OverlayDialog.h"
#include "inbox/NotificationSettingsState.h"
#include "models/DirectNotifRecords.h"
#include "models/LConfigM.h"

class DraftWatch;
class NotificationSettingsState;
class QLabel;
class QLineEdit;
class QPushButton;
class SwitchButton;

// What the rule editor is opened with; fixed for the life of the sheet.
struct RuleEditorInputs {
    NotificationEventType eventType;
    std::vector<NotificationChannel> channels;    // the rule's rows, in channel-table order
    QStringList editable;                         // ids that can be changed now
    std::map<QString, QString> unavailableTexts;  // every other id: why it cannot be changed
    std::vector<SimUserM> simUsers;
    std::map<QString, QStringList> recipients;  // "dsms", "dcal" to phone numbers
    int64_t dcalDuration = 0;
    // Saves a result; true when everything was saved (the sheet then closes).
    std::function<QCoro::Task<bool>(RuleEditorResult)> save;
    QString saveLabel;
    QString cancelLabel;
    // Where the rule is kept (none: the sheet follows nothing): the sheet says when the rule changed
    // or went there while it is open, and never applies that over the draft.
    QPointer<NotificationSettingsState> source;
};

// The sheet that edits one alert rule: a switch per channel of the rule, the SIM users who receive
// the direct SMS and call, and the length of the direct call. It only hands its result to the save
// action; it talks to nobody itself. Save closes it once the action answers true; Cancel changes
// nothing. The draft is the sheet's own from the moment it opens: a change of the stored rule shows
// "Changed on the module" with Reload, which takes the stored rule in place of the draft. A number
// field that does not read as one (a cleared call duration) keeps the stored value.
class DirectRuleEditorSheet final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DirectRuleEditorSheet)

public:
    static constexpr int64_t kMaxCallDuration = 65535;

    DirectRuleEditorSheet(QWidget* host, RuleEditorInputs inputs);
    // Opens the sheet over the app's window and waits until it closes.
    static QCoro::Task<void> ask(RuleEditorInputs inputs);

    SwitchButton* channelSwitch(const QString& id) const;
    QLabel* channelSubtitle(const QString& id) const;
    // The SIM user chips under a direct channel (empty while it is off).
    std::vector<QPushButton*> chips(const QString& id) const;
    QLabel* noUsersLine(const QString& id) const;
    QLineEdit* durationField() const { return _duration; }
    QPushButton* saveButton() const { return _save; }
    QPushButton* cancelButton() const { return _cancel; }
    DraftWatch* draftWatch() const { return _watch; }
    bool isSaving() const { return _saving; }

    // The chip label of one SIM user: "name (number)", or the number alone.
    static QString userLabel(const SimUserM& user);
    // The stored form of one event type's rule (its channels, recipients and call length), none when
    // the source has no such event type.
    static std::optional<QString> storedRule(const NotificationSettingsState& source, const QString& code);

Q_SIGNALS:
    // A save answered (true: everything saved).
    void saveAnswered(bool saved);

private:
    struct ChannelRow {
        QString id;
        SwitchButton* toggle = nullptr;
        QLabel* subtitle = nullptr;
        QWidget* extras = nullptr;  // chips, the no-users line and the duration field
        std::vector<QPushButton*> chips;
        QLabel* noUsers = nullptr;
    };
    void _onSwitched(const QString& id, bool on);
    void _setEnabled(const QString& id, bool on);
    bool _isOn(const QString& id) const;
    bool _isEditable(const QString& id) const;
    void _refreshExtras();
    // Puts the rule as `source` keeps it into the draft and the controls.
    void _reload();
    void _handleSave();
    QCoro::Task<void> _runSave(RuleEditorResult result);
    void _setSaving(bool on);

    RuleEditorInputs _in;
    std::vector<std::pair<QString, bool>> _enabledChannels;
    std::map<QString, QStringList> _selectedRecipients;
    std::vector<ChannelRow> _rows;
    QLineEdit* _duration = nullptr;
    DraftWatch* _watch = nullptr;
    QPushButton* _save = nullptr;
    QPushButton* _cancel = nullptr;
    bool _saving = false;
    std::shared_ptr<std::optional<bool>> _result = std::make_shared<std::optional<bool>>();
};
