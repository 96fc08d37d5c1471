#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

#include "utils/JsonFwd.h"

class QNetworkAccessManager;

// The network the command posts of one owner go out on: one network manager, made on the first post,
// without a proxy (module addresses are always local). Qt runs the manager's HTTP on a thread of its
// own, which ends only with the manager; the owner ends both before the application object goes, so
// that no thread runs on while the program exits. close() ends the posts in flight as failures, so
// that their callers finish while the services they touch still exist; no post goes out after it.
class LocalCommandNetwork final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LocalCommandNetwork)

public:
    LocalCommandNetwork();
    ~LocalCommandNetwork() override;

    // The manager; none once closed.
    QNetworkAccessManager* manager();
    void close();
    bool closed() const { return _closed; }

private:
    std::unique_ptr<QNetworkAccessManager> _manager;
    bool _closed = false;
};

// Posts one command to a module's HTTP JSON-RPC endpoint ("/api/rpc") without a module id and
// without a password prompt, as the hub's configuration probe needs it. The URL is built from the
// checked address; the local token saved for the address (LocalAuthService::headersForHost without
// a module id) goes along when there is one. Bounded by 2 s: a time-out gives an empty reply (no
// "params"); any other failure, an invalid address included, is logged ("local failed: ..."), shows
// the notice "Connection error" and gives none. In demo mode nothing is sent and the answer is
// {"success": true, "demo": true}. The hub uses it until the command path of the module commands
// registers its own.
//
// The post goes out on `network`; once that is gone or closed, the post fails quietly with a log
// line, and a post in flight when it closes ends at once, without a notice.
QCoro::Task<std::optional<Json>> postLocalCommand(QPointer<LocalCommandNetwork> network, Json packet,
                                                  QString address);
