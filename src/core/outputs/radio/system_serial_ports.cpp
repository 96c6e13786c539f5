// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/radio/system_serial_ports.h"

#include "core/outputs/radio/qt_serial_port_line.h"
#include "core/outputs/radio/serial_line.h"

#if defined(TALVORN_HAVE_QT_SERIALPORT)
#include <QSerialPortInfo>
#elif defined(TALVORN_HAVE_SERIALPORT)
#include <libserialport.h>
#endif

namespace talvorn::SystemSerialPorts {

// Lists the serial ports and creates a still unopened line object through the serial library
// chosen at build time. Qt SerialPort wins when both are enabled; with neither, the list stays
// empty and openLine() yields a LibSerialPortLine whose open() returns false.
QStringList list() {
    QStringList names;
#if defined(TALVORN_HAVE_QT_SERIALPORT)
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& port : ports)
        names << port.portName();
#elif defined(TALVORN_HAVE_SERIALPORT)
    sp_port** ports = nullptr;
    if (sp_list_ports(&ports) != SP_OK)
        return names;
    // The array ends with a null pointer. Names are copied before it is freed.
    for (int i = 0; ports[i]; ++i)
        names << QString::fromLocal8Bit(sp_get_port_name(ports[i]));
    sp_free_port_list(ports);
#endif
    return names;
}

std::unique_ptr<SerialLine> openLine() {
#ifdef TALVORN_HAVE_QT_SERIALPORT
    return std::make_unique<QtSerialPortLine>();
#else
    return std::make_unique<LibSerialPortLine>();
#endif
}

} // namespace talvorn::SystemSerialPorts
