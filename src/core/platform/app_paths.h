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
// The folder "data" beside the running executable, which holds "assets/...".
QString hostDataDir();
QString assetPath(const QString& relative);
} // namespace AppPaths

} // namespace talvorn
