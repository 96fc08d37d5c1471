#pragma once

#include <QByteArray>

// Sets an environment variable for the lifetime of the object; then it has its earlier value again, or
// none if it had none.
class ScopedEnv final {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : _name(name), _before(qgetenv(name)), _had(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value);
    }
    ~ScopedEnv() {
        if (_had) {
            qputenv(_name, _before);
        } else {
            qunsetenv(_name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* _name;
    QByteArray _before;
    bool _had;
};
