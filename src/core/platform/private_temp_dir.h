// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace talvorn {

// A folder inside the system's temporary folder that only this user can
// enter: files with fixed names (the speech slots, print files) go there, so
// that no other user can put a file or a link in their place first. Made on
// first use; a folder of that name that is not private (another owner, open
// rights, a link) is never used, a fresh one is made instead.
QString privateTempDir();

} // namespace talvorn
