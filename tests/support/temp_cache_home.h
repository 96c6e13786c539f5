// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QTemporaryDir>

namespace talvorn::test {

// While it lives, the user's cache folder (XDG_CACHE_HOME, where maps keep
// their tiles) is a new temporary folder. A local web server takes any free
// port, so a later run can get an earlier run's port, and tiles that run left
// in a shared cache would be shown without a request reaching the server.
class TempCacheHome {
public:
    TempCacheHome();
    ~TempCacheHome();
    TempCacheHome(const TempCacheHome&) = delete;
    TempCacheHome& operator=(const TempCacheHome&) = delete;

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_hadPrevious;
    QByteArray m_previous;
};

} // namespace talvorn::test
