#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

#include "utils/Json.h"

class CScaffold;
class QLabel;
class QPushButton;
class QVBoxLayout;
class WToggle;

// The older notification form of one module: for the signed-in user, push, SMS and call alerts of
// the cloud for the alarm siren and alarm status changes, read from and written to the module's cloud
// record ("module.get", "module.notif_user_set"). Other users' entries are always sent back as they
// were.
class NotificationSettingsV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotificationSettingsV)

public:
    static constexpr int kSaveLimitMs = 5000;

    // Loads the module's record at once, for the signed-in user.
    explicit NotificationSettingsV(QString mid, QWidget* parent = nullptr);
    // A still picture for the gallery: this user and record, no request.
    NotificationSettingsV(QString mid, QString uid, Json record, QWidget* parent = nullptr);

    bool isLoading() const { return _loading; }
    // The switch of one event type ("SS_ALARM", "SS_CHANGE") and method ("push", "sms", "call").
    WToggle* toggle(const QString& type, const QString& method) const;
    QPushButton* saveButton() const { return _saveButton; }
    // "Error getting information" when the record does not hold the user exactly once.
    QLabel* errorLabel() const { return _error; }
    // The entries that a save sends now: other users' first, then this user's switches that are on.
    Json valuesToSend() const;
    void save();

Q_SIGNALS:
    void loaded();
    // A save ended (true: stored and the page closed).
    void saveFinished(bool saved);

private:
    QCoro::Task<void> _load();
    QCoro::Task<void> _save();
    void _build();
    void _show();
    void _setLoading(bool on);

    QString _mid;
    QString _uid;
    std::optional<Json> _record;
    Json _notifs = Json::array();
    bool _loading = true;
    CScaffold* _scaffold = nullptr;
    QVBoxLayout* _bodyLayout = nullptr;
    QPointer<QWidget> _content;
    std::vector<WToggle*> _toggles;
    QPushButton* _saveButton = nullptr;
    QLabel* _error = nullptr;
};
