// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace talvorn::ServiceAddressCheck {

// Why a typed web-service address cannot be stored, in German; empty when it
// can. Only http and https addresses with a host pass; a tile template must
// also hold the placeholders {z}, {x} and {y} (and may hold {s} and {r}).
QString problem(const QString& address, bool tileTemplate);

} // namespace talvorn::ServiceAddressCheck
