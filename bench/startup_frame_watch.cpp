// The clock of bench/startup.sh: starts a program and times its window by what the X server reports,
// the same way for every program it starts. It prints, in milliseconds from the program's start, when
// the window titled "TAVIK" was mapped and when the server reported the first frame drawn into it
// (its first damage). With --after-mark FILE NAME, the frame counted is the first one the server
// reports after the program's start-up trace FILE holds the mark NAME (the trace is written when the
// paint that the mark names begins, so that frame is the first to hold it). With --hold MS it also
// prints the program's resident memory (MB) MS milliseconds after that frame. The program is then
// ended by its id.
//
// Usage: startup_frame_watch [--after-mark FILE NAME] [--hold MS] [--timeout MS] -- PROGRAM [ARGS...]
// Prints "<mapped ms> <frame ms>[ <MB>]". Exit status: 0 done; 2 the program ended before its frame
// (its output tells why); 3 no X server or no damage extension; 4 no frame within the time-out.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kTitle = "TAVIK";

long long nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A window destroyed between its creation and our requests on it is of no interest.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// The time of the trace's mark `name` (ns since the epoch), once the program has written it.
std::optional<long long> markIn(const std::string& path, const std::string& name) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        long long ns = 0;
        if (fields >> key >> ns && key == name) return ns;
    }
    return std::nullopt;
}

bool titled(Display* dpy, Window w) {
    char* name = nullptr;
    const bool match = XFetchName(dpy, w, &name) && name && std::strcmp(name, kTitle) == 0;
    if (name) XFree(name);
    return match;
}

long residentMb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (in >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            in >> kb;
            return kb / 1024;
        }
        in.ignore(1 << 16, '\n');
    }
    return 0;
}

void end(pid_t pid) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
    std::string tracePath, markName;
    long holdMs = -1, timeoutMs = 30000;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--after-mark") == 0 && i + 2 < argc) {
            tracePath = argv[++i];
            markName = argv[++i];
        } else if (std::strcmp(argv[i], "--hold") == 0 && i + 1 < argc) {
            holdMs = std::atol(argv[++i]);
        } else if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) {
            timeoutMs = std::atol(argv[++i]);
        } else {
            std::fprintf(stderr, "startup_frame_watch: unknown argument %s\n", argv[i]);
            return 64;
        }
    }
    if (i + 1 >= argc) {
        std::fprintf(stderr,
                     "usage: startup_frame_watch [--after-mark FILE NAME] [--hold MS] -- PROGRAM...\n");
        return 64;
    }
    char** program = argv + i + 1;

    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "startup_frame_watch: no X server\n");
        return 3;
    }
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)) {
        std::fprintf(stderr, "startup_frame_watch: the X server has no damage extension\n");
        return 3;
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(dpy);
    // Every top-level window is watched from its creation on, so no frame drawn into it is missed.
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    std::fflush(nullptr);
    const long long started = nowNs();
    const pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
        execvp(program[0], program);
        std::perror(program[0]);
        _exit(127);
    }

    std::set<Window> watched, mapped;
    std::optional<long long> mappedAt, frameAt;
    const long long deadline = started + timeoutMs * 1000000LL;
    while (!frameAt) {
        while (!frameAt && XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            const long long at = nowNs();
            if (ev.type == CreateNotify && ev.xcreatewindow.parent == root) {
                XDamageCreate(dpy, ev.xcreatewindow.window, XDamageReportRawRectangles);
                watched.insert(ev.xcreatewindow.window);
            } else if (ev.type == MapNotify && watched.count(ev.xmap.window)) {
                mapped.insert(ev.xmap.window);
                if (!mappedAt && titled(dpy, ev.xmap.window)) mappedAt = at;
            } else if (ev.type == UnmapNotify) {
                mapped.erase(ev.xunmap.window);
            } else if (ev.type == damageEvent + XDamageNotify) {
                const auto* damage = reinterpret_cast<const XDamageNotifyEvent*>(&ev);
                if (!mapped.count(damage->drawable) || !titled(dpy, damage->drawable)) continue;
                if (!mappedAt) mappedAt = at;
                if (markName.empty()) {
                    frameAt = at;
                } else if (const auto mark = markIn(tracePath, markName); mark && *mark <= at) {
                    frameAt = at;
                }
            }
        }
        if (frameAt) break;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "startup_frame_watch: %s ended (status %d) before its frame\n", program[0],
                         WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
            return 2;
        }
        if (nowNs() > deadline) {
            std::fprintf(stderr, "startup_frame_watch: no frame of %s within %ld ms\n", program[0],
                         timeoutMs);
            end(pid);
            return 4;
        }
        pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
        poll(&fd, 1, 10);
    }

    std::printf("%lld %lld", (*mappedAt - started) / 1000000, (*frameAt - started) / 1000000);
    if (holdMs >= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
        std::printf(" %ld", residentMb(pid));
    }
    std::printf("\n");
    end(pid);
    XCloseDisplay(dpy);
    return 0;
}
