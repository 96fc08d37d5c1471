#pragma once

#include <QObject>
#include <QString>

// What the user sees of a module's direct local link.
enum class PhoneDirectConnectionState { connected, reconnecting, unavailable };
// Why a module's local socket could not be opened or kept, from its last failed attempt; none once
// the module proved its id on a socket.
enum class LocalLinkProblem {
    none,
    refused,       // the module answered but refused the socket (its upgrade, or its local token)
    notAnswering,  // nothing took the connection at the address
    timedOut,      // the address did not answer in time
    otherModule,   // another module answered at the address
};

// "PhoneDirectConnectionState." followed by the value's name.
QString phoneDirectConnectionStateText(PhoneDirectConnectionState state);

// An observable counter raised on every published change of one module's local link state.
class ConnectivityRevision final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConnectivityRevision)

public:
    ConnectivityRevision() = default;
    int value() const { return _value; }
    void bump() { Q_EMIT changed(++_value); }

Q_SIGNALS:
    void changed(int value);

private:
    int _value = 0;
};
