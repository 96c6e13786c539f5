// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/termination_signals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace talvorn {

#ifdef Q_OS_UNIX
namespace {
// Carries termination signals out of the signal handler, where few calls are allowed, into the Qt
// event loop. The handler writes the number as one byte into a socket pair; a notifier on the
// other end wakes the loop, and readPending reads the byte and emits received. The pair is global
// because a handler is given no object.
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// The handler may only write: it hands the number through a socket to the event loop.
int pipeEnds[2] = {-1, -1};

void onSignal(int signalNumber) {
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const auto written = ::write(pipeEnds[0], &number, 1);
}
} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeEnds) != 0)
        return;
    // The notifier stands before the handlers are installed, as a signal may arrive right
    // afterwards.
    m_notifier = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPending);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    if (!m_notifier)
        return;
    // Default handling returns first, so that no handler writes to a closed descriptor.
    for (const int number : kSignals)
        std::signal(number, SIG_DFL);
    delete m_notifier;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void TerminationSignals::readPending() {
    unsigned char number = 0;
    if (::read(pipeEnds[1], &number, 1) == 1)
        Q_EMIT received(number);
}
#else
TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {}
TerminationSignals::~TerminationSignals() = default;
void TerminationSignals::readPending() {}
#endif

} // namespace talvorn
