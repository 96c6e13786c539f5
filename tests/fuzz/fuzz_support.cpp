// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz_support.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

namespace talvorn::fuzz {

// Sets up the process once, through function-local statics that later calls leave untouched, and
// ends it with a line on stderr when a check fails.
void prepare() {
    // QCoreApplication keeps a reference to argc and uses argv later, so both must live as long as
    // it does.
    static int argc = 1;
    static char name[] = "talvorn_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = [] {
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
            // Fatal messages still get through, so the reason for an abort stays visible.
            if (type == QtFatalMsg) {
                std::fprintf(stderr, "%s\n", qPrintable(message));
                std::abort();
            }
        });
        return new QCoreApplication(argc, argv);
    }();
    (void)app;
}

void fail(const char* what) {
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    std::abort();
}

} // namespace talvorn::fuzz
