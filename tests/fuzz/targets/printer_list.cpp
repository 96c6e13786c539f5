// SPDX-License-Identifier: GPL-3.0-or-later
// The printer query's answer: any text is read or refused with the one error it names.
#include "core/outputs/print/powershell_printer_directory.h"
#include "fuzz_support.h"

#include <stdexcept>

using namespace talvorn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepare();
    try {
        const QList<PrinterInfo> printers =
            PowerShellPrinterDirectory::parseAnswer(fuzz::bytesOf(data, size));
        (void)printers;
    } catch (const std::runtime_error&) {
    }
    return 0;
}
