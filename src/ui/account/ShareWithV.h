#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "utils/JsonFwd.h"

class CScaffold;
class QVBoxLayout;

// One account that can reach a module, as "module.get_users" lists it.
struct ShareUser {
    std::optional<QString> name;
    QString id;
    QString phone;
    QString role;  // "owner" marks the owner

    bool isOwner() const { return role == QLatin1String("owner"); }
    // Throws FormatError when "id", "phone" or "role" is missing or not text.
    static ShareUser fromMap(const Json& map);
    // "ShareUser(role: …, phone: …, id: …, name: …)", for the log.
    QString toString() const;
};

// The page "Sharing" of one module: the accounts it is shared with (the owner never listed), sharing
// with a further phone number, withdrawing an account's access and handing the ownership over. Every
// step is a call of the cloud JSON-RPC; nothing goes to the module.
class ShareWithV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShareWithV)

public:
    explicit ShareWithV(QString mid, QWidget* parent = nullptr);
    // A still picture for the gallery: these accounts, nothing loaded.
    ShareWithV(QString mid, std::vector<ShareUser> preview, QWidget* parent = nullptr);

    const std::vector<ShareUser>& users() const { return _users; }
    bool isBusy() const { return _busy; }
    bool sectionsShown() const { return _sectionsShown; }
    CScaffold* scaffold() const { return _scaffold; }

    // The actions of the page's rows.
    QCoro::Task<void> share();
    QCoro::Task<void> remove(QString phone);
    QCoro::Task<void> transfer();

Q_SIGNALS:
    // After every rebuild (the load finished, a change was made).
    void rebuilt();

private:
    void _build();
    void _rebuild();
    void _setBusy(bool busy);
    QCoro::Task<void> _init();
    static QCoro::Task<std::optional<QString>> _askPhone();

    QString _mid;
    std::vector<ShareUser> _users;
    bool _busy = true;
    bool _sectionsShown = true;
    CScaffold* _scaffold = nullptr;
    QVBoxLayout* _bodyLayout = nullptr;
    QPointer<QWidget> _content;
};
