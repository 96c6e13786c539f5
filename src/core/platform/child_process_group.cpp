// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/child_process_group.h"

#include <QProcess>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

namespace talvorn::ChildProcessGroup {

void startAsGroupLeader(QProcess& process) {
#ifdef Q_OS_UNIX
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
#else
    Q_UNUSED(process);
#endif
}

void kill(QProcess& process) {
#ifdef Q_OS_UNIX
    // The child is not yet reaped, so its id still names its group.
    const qint64 pid = process.processId();
    if (pid > 0)
        ::kill(-static_cast<pid_t>(pid), SIGKILL);
#endif
    process.kill();
}

} // namespace talvorn::ChildProcessGroup
