// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace talvorn {

// Call once at program start, before any thread runs. While TZ is unset, glibc
// looks at /etc/localtime again on every local-time conversion (a file-system
// call per date read or written); naming that same file in TZ keeps the zone
// and makes the conversions cheap. Does nothing elsewhere, or when TZ is set.
void pinLocalTimeZone();

} // namespace talvorn
