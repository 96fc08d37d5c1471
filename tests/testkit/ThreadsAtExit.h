#pragma once

// The check that a test program ends alone: once its tests ran, the services were reset, the worker
// pool and the application object went, no other thread of the process may still run. A thread left
// running (a network manager nobody deleted keeps its own thread's event loop going) runs on while
// `exit` destroys the statics of the libraries, and crashes the program now and then after its last
// test passed.
//
// One thread of Qt's own is left out, as no program can end it earlier: the D-Bus connection thread.
// Qt keeps it in a static of its D-Bus library, runs no code of ours on it, and quits and waits for it
// as that static goes, after main returned. (Qt's libproxy thread is of the same kind, but nothing
// starts it: the datagram sockets of discovery and of the test peers bind without a proxy, so none
// asks for the system's proxy configuration.)
//
// ThreadSanitizer runs a thread of its own to the end, which carries the main thread's name; a program
// built with it leaves out one thread of that name.
//
// The system's list of the process's threads (/proc/self/task) is read without Qt, as the check runs
// after the application object is gone. A thread that was told to end may need a moment to leave the
// list after whoever ended it stopped waiting for it; the check waits for that, within a bound.

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace threads_at_exit {

// The name Qt gives the thread above (the system keeps 15 characters of a name).
inline constexpr const char* kQtLibraryThreads[] = {"QDBusConnection"};

// The name of each thread of this process but the calling one (as the thread set it, at most 15
// characters), with its id.
inline std::vector<std::string> otherThreads() {
    std::vector<std::string> names;
    const std::string self = std::to_string(static_cast<long>(::syscall(SYS_gettid)));
    DIR* dir = ::opendir("/proc/self/task");
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string tid = entry->d_name;
        if (tid == "." || tid == ".." || tid == self) continue;
        std::ifstream comm("/proc/self/task/" + tid + "/comm");
        std::string name;
        if (!comm || !std::getline(comm, name)) continue;  // it ended while being listed
        names.push_back(name + " (" + tid + ")");
    }
    ::closedir(dir);
    return names;
}

// Whether `entry` (a name with its id, as otherThreads gives it) carries the name `name`.
inline bool named(const std::string& entry, const std::string& name) {
    return entry.rfind(name + " (", 0) == 0;
}

// The threads of the program's own (all but the threads above).
inline std::vector<std::string> ownThreads() {
    std::vector<std::string> own;
#if defined(__SANITIZE_THREAD__)
    std::string sanitizers;  // the main thread's name, which the sanitizer's thread carries
    std::getline(std::ifstream("/proc/self/comm"), sanitizers);
#endif
    for (std::string& entry : otherThreads()) {
        bool qts = false;
        for (const char* qt : kQtLibraryThreads) qts = qts || named(entry, qt);
        if (qts) continue;
#if defined(__SANITIZE_THREAD__)
        if (!sanitizers.empty() && named(entry, sanitizers)) {
            sanitizers.clear();
            continue;
        }
#endif
        own.push_back(std::move(entry));
    }
    return own;
}

// The threads of the program's own still running once those ending had `grace` to go; none in the
// usual case, found on the first look.
inline std::vector<std::string> stillRunning(std::chrono::milliseconds grace = std::chrono::seconds(5)) {
    const auto until = std::chrono::steady_clock::now() + grace;
    std::vector<std::string> left = ownThreads();
    while (!left.empty() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        left = ownThreads();
    }
    return left;
}

// The program's exit code: `rc`, or 1 with a message naming each thread still running.
inline int endAlone(int rc) {
    const std::vector<std::string> left = stillRunning();
    if (left.empty()) return rc;
    std::fprintf(stderr, "The test program ends with threads of its own still running:\n");
    for (const std::string& name : left) std::fprintf(stderr, "  %s\n", name.c_str());
    std::fprintf(stderr,
                 "Each thread the program or its tests start must end before main returns: delete the "
                 "object that owns it (a QNetworkAccessManager runs one) before the application "
                 "object goes.\n");
    return 1;
}

}  // namespace threads_at_exit
