#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class Auth;
class CollapsibleCard;
class CScaffold;
class QPushButton;
class QVBoxLayout;

// The danger zone of the account page: a card closed at first whose content holds the deletion text
// and the "Delete account" button (enabled only with a phone number and while no deletion runs).
class AccountDangerZone final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AccountDangerZone)

public:
    AccountDangerZone(std::optional<QString> phone, bool deleting, std::function<void()> onDelete,
                      QWidget* parent = nullptr);

    CollapsibleCard* card() const { return _card; }
    QPushButton* deleteButton() const { return _button; }

private:
    CollapsibleCard* _card;
    QPushButton* _button;
};

// The page "Account management": the signed-in account's phone number and the danger zone from which
// the account is deleted (after the number is typed again), which signs out and clears the cached
// module data.
class AccountSettingsV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AccountSettingsV)

public:
    explicit AccountSettingsV(QWidget* parent = nullptr);

    // A still picture for the gallery: this phone number, no services.
    struct Preview {
        std::optional<QString> phone;
        bool deleting = false;
        bool dangerZoneOpen = false;
    };
    explicit AccountSettingsV(Preview preview, QWidget* parent = nullptr);

    // The account's phone number, white space around it removed; none without a user.
    std::optional<QString> phone() const;
    bool isDeleting() const { return _deleting; }
    AccountDangerZone* dangerZone() const { return _zone.data(); }
    QWidget* content() const { return _content; }

    // The delete button's action: asks for the phone number, then deletes.
    QCoro::Task<void> confirmAndDelete();

Q_SIGNALS:
    void rebuilt();

private:
    void _build();
    void _rebuild();
    QCoro::Task<void> _deleteAccount();

    Auth* _auth = nullptr;
    std::optional<Preview> _preview;
    bool _deleting = false;
    bool _zoneOpen = false;
    CScaffold* _scaffold = nullptr;
    QVBoxLayout* _bodyLayout = nullptr;
    QPointer<QWidget> _content;
    QPointer<AccountDangerZone> _zone;
};
