// SPDX-License-Identifier: GPL-3.0-or-later
// A start's command line, one argument a line: the host's options, then the
// sub-window start with whatever brace-enclosed argument it finds. A text that
// is no JSON object starts the master's sequence instead, here with services
// that do nothing and its own data folder, whose database the sub-windows'
// inputs do not see.
#include "core/app/host_command_line.h"
#include "core/app/window_context.h"
#include "core/ipc/local_window_facility.h"
#include "core/outputs/radio/radio_stick.h"
#include "fuzz_support.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTemporaryDir>

using namespace talvorn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepare();
    static QTemporaryDir documents; // no database: a sub-window then reads nothing from a file
    static QTemporaryDir masterDocuments;
    static LocalWindowFacility facility;
    const QStringList arguments = QString::fromUtf8(fuzz::bytesOf(data, size)).split(QLatin1Char('\n'));
    (void)HostCommandLine::parse(arguments);
    const QString text = WindowContext::windowArgumentText(arguments);
    if (text.isEmpty())
        return 0;
    const bool fallback = !QJsonDocument::fromJson(text.toUtf8()).isObject();
    {
        WindowContext::Options options;
        options.documentsDir = fallback ? masterDocuments.path() : documents.path();
        options.radioStick = [](WindowContext&) { return std::unique_ptr<RadioStick>(); };
        options.masterServices = [](WindowContext&) { return MasterServices{}; };
        WindowContext context(facility, 1, options);
        context.startSubWindow(text);
        if (fallback && !context.hub())
            fuzz::fail("a start with a broken argument did not become the master");
        (void)context.windowType();
    }
    // The window's forwarded log lines wait for a turn of the event loop, which
    // the fuzzer never runs: without these turns they would pile up input after
    // input, still reachable, and look like a leak.
    for (int turn = 0; turn < 4; ++turn)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
