// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QTextBrowser;

namespace talvorn {

class WindowContext;

// A shipped document (terms of use, privacy notes) as a page of the window.
// Its links open in the web browser through the master.
class DocumentPage : public QWidget {
    Q_OBJECT
public:
    DocumentPage(WindowContext& context, const QString& title, const QString& html,
                 QWidget* parent = nullptr);

    QTextBrowser* browser() const { return m_browser; }

private:
    QTextBrowser* m_browser;
};

} // namespace talvorn
