#pragma once

#include <QByteArray>
#include <QTemporaryDir>

// Points XDG_RUNTIME_DIR, where the program's local sockets go, at a fresh folder (readable by the user
// only) for the lifetime of the object: a socket that a killed child leaves goes with the folder, and
// the test's processes reach no copy of the program outside the test.
class ScopedRuntimeDir {
public:
    ScopedRuntimeDir()
        : _old(qgetenv("XDG_RUNTIME_DIR")), _had(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
        qputenv("XDG_RUNTIME_DIR", _dir.path().toUtf8());
    }
    ~ScopedRuntimeDir() {
        if (_had) {
            qputenv("XDG_RUNTIME_DIR", _old);
        } else {
            qunsetenv("XDG_RUNTIME_DIR");
        }
    }
    ScopedRuntimeDir(const ScopedRuntimeDir&) = delete;
    ScopedRuntimeDir& operator=(const ScopedRuntimeDir&) = delete;
    QString path() const { return _dir.path(); }

private:
    QTemporaryDir _dir;
    QByteArray _old;
    bool _had;
};
