// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace talvorn {

// Where the program keeps its files. Every component takes its root folder in
// its constructor; these are the defaults a real window uses.
namespace AppPaths {
// The user's Documents folder.
QString documentsDir();
// Documents + "/Talvorn".
QString dataRoot(const QString& documents = documentsDir());
// The folder that holds "assets/...": "data" beside the running executable (build
// tree, Windows), else the installed share/talvorn next to the program's bin/.
QString hostDataDir();
// The same lookup for a program in programDir, without the environment override.
QString hostDataDirFor(const QString& programDir);
QString assetPath(const QString& relative);
// The installed folder of the program's own libraries (lib/<multiarch>/talvorn next to bin/);
// on Windows the executable's folder.
QString privateLibraryDir();
} // namespace AppPaths

} // namespace talvorn
