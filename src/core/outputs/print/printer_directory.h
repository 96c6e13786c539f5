// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <stdexcept>

namespace talvorn {

struct PrinterInfo {
    QString name;
    bool isDefault = false;
    bool operator==(const PrinterInfo&) const = default;
};

// No printing system answers (under Linux: no CUPS scheduler runs), so the
// printers are not known. The message is German, for the user.
class PrintingSystemUnavailable : public std::runtime_error {
public:
    PrintingSystemUnavailable();
};

// The installed printers with their default flag; empty on failure or after 10 s.
// Throws PrintingSystemUnavailable when there is no one to ask.
class PrinterDirectory {
public:
    virtual ~PrinterDirectory() = default;
    virtual QCoro::Task<QList<PrinterInfo>> getPrinters() = 0;
};

} // namespace talvorn
