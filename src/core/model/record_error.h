// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

namespace talvorn {

// A map form that cannot be read as a record: missing key, wrong value kind,
// unparsable date. The caller decides whether to skip, log or raise.
class RecordFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace talvorn
