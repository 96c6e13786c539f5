// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <memory>

namespace talvorn {

class SerialLine;

// The serial library this build uses: libserialport where it is built (Linux),
// Qt SerialPort on Windows.
namespace SystemSerialPorts {

// Port names as the system lists them; empty when the listing fails.
QStringList list();
std::unique_ptr<SerialLine> openLine();

} // namespace SystemSerialPorts
} // namespace talvorn
