// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace talvorn {

// The host's own options. Every other argument goes on to the window roles
// unchanged: a brace-enclosed one describes a sub-window, the rest are ignored.
class HostCommandLine {
public:
    enum class Action { Run, ShowHelp, ShowVersion };

    // arguments without the program name; the first option found decides.
    static Action parse(const QStringList& arguments);
    static QString helpText();
    static QString versionText();
};

} // namespace talvorn
