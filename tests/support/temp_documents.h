// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace talvorn::test {

// A private Documents folder for one test.
class TempDocuments {
public:
    TempDocuments() { m_dir.setAutoRemove(true); }
    QString path() const { return m_dir.path(); }
    QString dataRoot() const { return m_dir.path() + QStringLiteral("/Talvorn"); }
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
};

} // namespace talvorn::test
