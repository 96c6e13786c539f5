// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStackedWidget>

namespace talvorn {

// A window's navigation stack: screens push pages on top, going back removes
// them. A pushed page with a ScreenTitleBar gets a back button in it.
class PageStack : public QStackedWidget {
    Q_OBJECT
public:
    explicit PageStack(QWidget* parent = nullptr);

    // A stack whose bottom page is `root`.
    static PageStack* withRoot(QWidget* root, QWidget* parent = nullptr);
    // The stack that holds `widget`, or null.
    static PageStack* of(const QWidget* widget);

    void push(QWidget* page);
    // Removes the top page (never the root) and disposes of it later.
    void pop();
    // Pops `page` if it is on top; a page that went meanwhile is ignored.
    void popPage(QWidget* page);
    // Puts `page` in place of `old` when `old` is on top (going back then skips
    // `old`); otherwise `page` is discarded.
    void replace(QWidget* old, QWidget* page);
    int depth() const { return count(); }
    QWidget* topPage() const { return currentWidget(); }

Q_SIGNALS:
    void pageChanged(QWidget* top);

protected:
    // Escape goes back from a pushed page, where nothing inside it took the key.
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace talvorn
