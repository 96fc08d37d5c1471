#pragma once

#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <string>

// A part a test program plays as a child process of one of its own tests: the test starts the
// program again with the role's name and an argument (startChildRole), and the program runs that
// role instead of its tests (the test main asks runChildRoleIfAsked). A fresh process, unlike a fork,
// holds no thread or bus connection of the test that started it. The child tells the test where it
// is by lines on its standard output (tellParent); the test waits for them, never for a time.
class ChildRole final {
public:
    using Body = std::function<int(const QString& argument)>;
    // Registered at static initialisation, one object per role.
    ChildRole(const char* name, Body body) { roles()[name] = std::move(body); }

    static std::map<std::string, Body>& roles() {
        static std::map<std::string, Body> all;
        return all;
    }
};

inline constexpr const char* kChildRoleVariable = "TAVIK_TEST_CHILD_ROLE";
inline constexpr const char* kChildArgumentVariable = "TAVIK_TEST_CHILD_ARGUMENT";

// The exit code of the role this run was started for; nothing for a run of the tests.
inline std::optional<int> runChildRoleIfAsked() {
    const QByteArray name = qgetenv(kChildRoleVariable);
    if (name.isEmpty()) return std::nullopt;
    const auto it = ChildRole::roles().find(name.toStdString());
    if (it == ChildRole::roles().end()) return 127;
    return it->second(qEnvironmentVariable(kChildArgumentVariable));
}

// One line to the test that started this child; a child that cannot tell ends at once.
inline void tellParent(const char* line) {
    const std::string text = std::string(line) + '\n';
    if (::write(STDOUT_FILENO, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::_Exit(3);
}

// Starts this program as the child playing `role`, in the same data folder.
inline void startChildRole(QProcess& child, const char* role, const QString& argument) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildRoleVariable), QString::fromLatin1(role));
    env.insert(QString::fromLatin1(kChildArgumentVariable), argument);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), {});
}

// Waits until the child has told `line` (true), or has ended without telling it (false). The bound
// only keeps a child that hangs from holding the test for ever.
inline bool waitForChildLine(QProcess& child, const QByteArray& line) {
    QByteArray told;
    for (;;) {
        told += child.readAllStandardOutput();
        if (told.split('\n').contains(line)) return true;
        if (child.state() == QProcess::NotRunning) return false;
        if (!child.waitForReadyRead(120000) && child.state() != QProcess::NotRunning) return false;
    }
}
