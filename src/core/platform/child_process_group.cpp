// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/child_process_group.h"

#include <QProcess>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace talvorn::ChildProcessGroup {

#ifdef Q_OS_WIN
namespace {
// One job for the program's children, never closed by hand: when the program
// ends, however, the system closes the last handle and kills the job.
HANDLE programJob() {
    static const HANDLE job = [] {
        HANDLE created = CreateJobObjectW(nullptr, nullptr);
        if (created) {
            JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
            limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
            SetInformationJobObject(created, JobObjectExtendedLimitInformation, &limits, sizeof limits);
        }
        return created;
    }();
    return job;
}
} // namespace
#endif

void startAsGroupLeader(QProcess& process, Lifetime lifetime) {
#ifdef Q_OS_UNIX
    const bool endsWithProgram = lifetime == Lifetime::EndsWithProgram;
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([endsWithProgram, parent] {
        ::setpgid(0, 0);
#ifdef Q_OS_LINUX
        if (endsWithProgram) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // The program died before the line above: nobody would end this child.
            if (::getppid() != parent)
                ::_exit(127);
        }
#else
        (void)endsWithProgram;
        (void)parent;
#endif
    });
#elif defined(Q_OS_WIN)
    if (lifetime == Lifetime::EndsWithProgram)
        QObject::connect(&process, &QProcess::started, &process, [&process] {
            const HANDLE job = programJob();
            HANDLE child = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE,
                                       static_cast<DWORD>(process.processId()));
            if (job && child)
                AssignProcessToJobObject(job, child);
            if (child)
                CloseHandle(child);
        });
#else
    Q_UNUSED(process);
    Q_UNUSED(lifetime);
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
