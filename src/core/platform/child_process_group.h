// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QProcess;

namespace talvorn {

// Outside programs (synthesiser, print commands) may start helpers of their
// own. Started through here, a child leads a process group of its own, and a
// kill at a time limit ends the whole group, not only the child.
namespace ChildProcessGroup {
enum class Lifetime {
    Own,             // runs on to its own end, also if this program dies
    EndsWithProgram, // killed by the system when this program dies, however it dies
};
// Call before start().
void startAsGroupLeader(QProcess& process, Lifetime lifetime = Lifetime::Own);
// Kills the child and everything in its group that is still running.
void kill(QProcess& process);
} // namespace ChildProcessGroup

} // namespace talvorn
