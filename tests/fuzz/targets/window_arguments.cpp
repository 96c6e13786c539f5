// SPDX-License-Identifier: GPL-3.0-or-later
// A start's command line, one argument a line: the host's options, then the
// sub-window start with whatever brace-enclosed argument it finds. A text that
// is no JSON object starts the master's sequence instead, which is not the
// sub-window's reader and is left out here.
#include "core/app/host_command_line.h"
#include "core/app/window_context.h"
#include "core/ipc/local_window_facility.h"
#include "core/services/radio/radio_stick.h"
#include "fuzz_support.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTemporaryDir>

using namespace talvorn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepare();
    static QTemporaryDir documents; // no database: a sub-window then reads nothing from a file
    static LocalWindowFacility facility;
    const QStringList arguments = QString::fromUtf8(fuzz::bytesOf(data, size)).split(QLatin1Char('\n'));
    (void)HostCommandLine::parse(arguments);
    const QString text = WindowContext::windowArgumentText(arguments);
    if (text.isEmpty() || !QJsonDocument::fromJson(text.toUtf8()).isObject())
        return 0;
    {
        WindowContext::Options options;
        options.documentsDir = documents.path();
        options.radioStick = [](WindowContext&) { return std::unique_ptr<RadioStick>(); };
        WindowContext context(facility, 1, options);
        context.startSubWindow(text);
        (void)context.windowType();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
