#include "ToolWorkFolder.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The folder to remove, as bytes a signal handler can use; empty when there is none.
char folder[PATH_MAX];
std::atomic<bool> registered{false};

constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                           SIGBUS, SIGFPE,  SIGILL, SIGABRT};
struct sigaction previous[sizeof Signals / sizeof Signals[0]];

// A directory entry as the kernel gives it.
struct KernelDirent {
    unsigned long long ino;
    long long off;
    unsigned short reclen;
    unsigned char type;
    char name[1];
};

// Removes the folder and what it holds, `levels` deep at most, with calls that are safe in a
// signal handler (no memory allocated, no locks).
void removeTree(const char* path, int levels) {
    const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        alignas(8) char buffer[4096];
        for (;;) {
            const long got = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
            if (got <= 0) break;
            for (long at = 0; at < got;) {
                const auto* entry = reinterpret_cast<const KernelDirent*>(buffer + at);
                at += entry->reclen;
                const char* name = entry->name;
                if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
                if (::unlinkat(fd, name, 0) == 0 || (errno != EISDIR && errno != EPERM)) continue;
                if (levels <= 0) continue;
                char inner[PATH_MAX];
                const std::size_t a = std::strlen(path), b = std::strlen(name);
                if (a + 1 + b >= sizeof inner) continue;
                std::memcpy(inner, path, a);
                inner[a] = '/';
                std::memcpy(inner + a + 1, name, b);
                inner[a + 1 + b] = '\0';
                removeTree(inner, levels - 1);
            }
        }
        ::close(fd);
    }
    ::rmdir(path);
}

void removeRegistered() {
    if (registered.exchange(false)) removeTree(folder, 8);
}

void onSignal(int number, siginfo_t* info, void*) {
    const int saved = errno;
    removeRegistered();
    for (std::size_t i = 0; i < sizeof Signals / sizeof Signals[0]; ++i)
        if (Signals[i] == number) sigaction(number, &previous[i], nullptr);
    // A fault comes back by itself when the instruction runs again; a signal that was sent
    // (or raised, as abort does) is raised again, for what handled it before.
    const bool fault =
        info && info->si_code > 0 &&
        (number == SIGSEGV || number == SIGBUS || number == SIGFPE || number == SIGILL);
    if (!fault) ::raise(number);
    errno = saved;
}

void installOnce() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    std::atexit(removeRegistered);
    // A stack of its own for the handler, so that a stack overflow can still be handled.
    static char altStack[64 * 1024];
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        stack_t own{};
        own.ss_sp = altStack;
        own.ss_size = sizeof altStack;
        sigaltstack(&own, nullptr);
    }
    for (std::size_t i = 0; i < sizeof Signals / sizeof Signals[0]; ++i) {
        struct sigaction action {};
        action.sa_sigaction = onSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(Signals[i], &action, &previous[i]);
        // A signal the tool was started to ignore stays ignored.
        if (previous[i].sa_handler == SIG_IGN) sigaction(Signals[i], &previous[i], nullptr);
    }
}

} // namespace

ToolWorkFolder::ToolWorkFolder() {
    if (!dir_.isValid()) return;
    const QByteArray path = dir_.path().toLocal8Bit();
    if (path.size() >= qsizetype(sizeof folder)) return;
    installOnce();
    std::memcpy(folder, path.constData(), static_cast<std::size_t>(path.size()) + 1);
    registered = true;
}

ToolWorkFolder::~ToolWorkFolder() {
    registered = false; // the folder goes with dir_
}
