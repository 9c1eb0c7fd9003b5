#include "QuitSignals.h"

#include <pthread.h>
#include <signal.h>

#include <ctime>

namespace app {

namespace {

sigset_t QuitSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

QuitSignals::QuitSignals() {
    const sigset_t set = QuitSet();
    _blocked = pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0;
}

QuitSignals::~QuitSignals() {
    if (!_blocked) return;
    // Anything still pending is the run's own quit request, already answered: drop it rather
    // than let it kill the process on the way out.
    while (Take()) {
    }
    const sigset_t set = QuitSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

std::optional<int> QuitSignals::Take() {
    if (!_blocked) return std::nullopt;
    const sigset_t set = QuitSet();
    const timespec now{0, 0};
    const int signal = sigtimedwait(&set, nullptr, &now);
    if (signal > 0) return signal;
    return std::nullopt;
}

}  // namespace app
