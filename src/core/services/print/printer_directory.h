// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

namespace talvorn {

struct PrinterInfo {
    QString name;
    bool isDefault = false;
    bool operator==(const PrinterInfo&) const = default;
};

// The installed printers with their default flag; empty on failure or after 10 s.
class PrinterDirectory {
public:
    virtual ~PrinterDirectory() = default;
    virtual QCoro::Task<QList<PrinterInfo>> getPrinters() = 0;
};

} // namespace talvorn
