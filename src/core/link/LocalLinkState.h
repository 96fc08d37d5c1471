#pragma once

#include <QObject>
#include <QString>

// What the user sees of a module's direct local link.
enum class PhoneDirectConnectionState { connected, reconnecting, unavailable };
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
