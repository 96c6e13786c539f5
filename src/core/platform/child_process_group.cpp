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
#include <QVariant>
#include <memory>
#include <windows.h>
#endif

namespace talvorn::ChildProcessGroup {

#ifdef Q_OS_WIN
namespace {
// The job that holds the child and every process it starts.
const char* const kJobProperty = "talvornChildJob";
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
    // Windows has no process groups: the child gets a job of its own, which its
    // helpers join as they start. It starts suspended and runs only once it is
    // in the job, so no helper can slip out before. Killing the job on close
    // ends the group with this program, however it dies: its handles close then.
    const HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job)
        return;
    if (lifetime == Lifetime::EndsWithProgram) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    auto info = std::make_shared<PROCESS_INFORMATION*>(nullptr);
    process.setCreateProcessArgumentsModifier([info](QProcess::CreateProcessArguments* args) {
        args->flags |= CREATE_SUSPENDED;
        *info = args->processInformation;
    });
    process.setProperty(kJobProperty, QVariant::fromValue(reinterpret_cast<quintptr>(job)));
    QObject::connect(&process, &QProcess::started, &process, [info, job] {
        if (*info) {
            AssignProcessToJobObject(job, (*info)->hProcess);
            ResumeThread((*info)->hThread);
        }
    });
    QObject::connect(&process, &QObject::destroyed, [job] { CloseHandle(job); });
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
#elif defined(Q_OS_WIN)
    const QVariant job = process.property(kJobProperty);
    if (job.isValid())
        TerminateJobObject(reinterpret_cast<HANDLE>(job.value<quintptr>()), 1);
#endif
    process.kill();
}

} // namespace talvorn::ChildProcessGroup
