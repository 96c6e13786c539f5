// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/pty_stick.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace talvorn::test {

namespace {

// Plays a serial device on the master end of a pseudo-terminal while the program uses the slave
// end. open creates the pair, publishes "port name=slave path" in TALVORN_PTY_ALIAS and sets up a
// notifier that calls readAvailable whenever bytes arrive. That method answers the "V" lines if
// the line speed, read by lineBaud and translated by baudOf, is the wanted one. A speed outside
// the table reads as 0, as does a line that is not open.
int baudOf(speed_t speed) {
    switch (speed) {
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    default:
        return 0;
    }
}

} // namespace

PtyStick::PtyStick(QString portName, QObject* parent) : QObject(parent), m_portName(std::move(portName)) {}

PtyStick::~PtyStick() {
    pull();
    qunsetenv("TALVORN_PTY_ALIAS");
}

bool PtyStick::shimLoaded() {
    // Searches the symbols of the libraries loaded into this process, so the marker is found only
    // when the shim is among them.
    return dlsym(RTLD_DEFAULT, "talvorn_pty_shim_loaded") != nullptr;
}

bool PtyStick::open() {
    char name[256] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    // The stick's end of the line is raw as well: no echo, no line editing.
    termios raw{};
    ::tcgetattr(m_master, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(m_master, TCSANOW, &raw);
    m_alias = m_portName + QLatin1Char('=') + QString::fromLocal8Bit(name);
    qputenv("TALVORN_PTY_ALIAS", m_alias.toLocal8Bit());
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PtyStick::readAvailable);
    return true;
}

int PtyStick::lineBaud() const {
    termios t{};
    // The master end reports the settings of the program's end.
    if (m_master < 0 || ::tcgetattr(m_master, &t) != 0)
        return 0;
    return baudOf(::cfgetospeed(&t));
}

void PtyStick::pull() {
    // The notifier goes first, as it must not watch a descriptor that is already closed. With the
    // fields reset below, the destructor can call this again after a test has done so.
    delete m_notifier;
    m_notifier = nullptr;
    // The program's end stays open in the program; without our copy of it the
    // program's reads fail once the master is gone.
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    m_slave = m_master = -1;
}

void PtyStick::readAvailable() {
    char chunk[256];
    ssize_t n = 0;
    // The master end is non-blocking, so this drains what is there and then stops instead of
    // waiting for more.
    while ((n = ::read(m_master, chunk, sizeof chunk)) > 0)
        m_buffer.append(chunk, static_cast<int>(n));
    qsizetype end = 0;
    // Only complete lines are taken out; the start of a line stays in m_buffer until the rest
    // arrives.
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        const QByteArray line = m_buffer.left(end + 1);
        m_buffer.remove(0, end + 1);
        if (line != "V\r\n")
            continue;
        const int baud = lineBaud();
        // Recorded even when no answer follows, so a test sees the speeds that were tried. With
        // answerBaud at 115200 a query at 9600 is listed but stays unanswered; 0 answers at
        // whatever speed.
        queries.append(baud);
        Q_EMIT queried(baud);
        if ((answerBaud == 0 || answerBaud == baud) &&
            ::write(m_master, answer.constData(), static_cast<size_t>(answer.size())) < 0)
            m_error = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
        m_notifier->setEnabled(false);
}

} // namespace talvorn::test
