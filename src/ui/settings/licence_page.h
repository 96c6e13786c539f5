// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QListWidget;
class QPlainTextEdit;

namespace talvorn {

// Every component the program links or ships with its licence text, headed by
// the logo and the version: a list on the left, the chosen text on the right.
class LicencePage : public QWidget {
    Q_OBJECT
public:
    LicencePage(const QString& versionText, QWidget* parent = nullptr);

    QListWidget* components() const { return m_list; }
    QPlainTextEdit* text() const { return m_text; }

private:
    QListWidget* m_list;
    QPlainTextEdit* m_text;
};

} // namespace talvorn
