#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>

// Kill tests: a forked child writes and reports each write it got acknowledged as a line
// "<place> <key> <n>" on a pipe, until it kills itself (kill -9) at the point under test.

// Writes one acknowledgement line; a child that cannot report ends at once.
inline void acknowledge(int ackFd, const std::string& place, const std::string& key, int n) {
    const std::string line = place + ' ' + key + ' ' + std::to_string(n) + '\n';
    if (::write(ackFd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::_Exit(3);
}

struct ChildRun {
    int status = 0;  // as waitpid gives it
    bool killed() const { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
    // The last acknowledged n of each (place, key); a line cut by the kill was not acknowledged.
    std::map<std::pair<std::string, std::string>, int> acknowledged;
};

// Runs `child` (which must not return) in a forked process and collects its acknowledgements.
inline ChildRun runChildUntilItDies(const std::function<void(int ackFd)>& child) {
    ChildRun run;
    int fds[2];
    if (::pipe(fds) != 0) return run;
    const pid_t pid = ::fork();
    if (pid < 0) return run;
    if (pid == 0) {
        ::close(fds[0]);
        child(fds[1]);
        std::_Exit(0);
    }
    ::close(fds[1]);
    std::string acks;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n > 0) {
            acks.append(buf, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(fds[0]);
    ::waitpid(pid, &run.status, 0);
    for (size_t at = 0;;) {
        const size_t end = acks.find('\n', at);
        if (end == std::string::npos) break;
        char place[32], key[32];
        int n = 0;
        if (std::sscanf(acks.c_str() + at, "%31s %31s %d", place, key, &n) == 3)
            run.acknowledged[{place, key}] = n;
        at = end + 1;
    }
    return run;
}
