// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace talvorn {

class IconGlyph;

// A modal dialog drawn inside its window: a dimmed barrier over the whole
// window and a card in the middle with title, content and actions. Clicking
// the barrier or pressing Escape dismisses it unless it is made non-dismissible.
// Focus stays inside the card while it is open. The dialog deletes itself when done.
class OverlayDialog : public QWidget {
    Q_OBJECT
public:
    enum Result { Rejected = 0, Accepted = 1 };
    enum class ActionStyle {
        Text,   // flat, coloured text
        Filled, // coloured ground, white bold text
    };

    explicit OverlayDialog(QWidget* anchor);
    ~OverlayDialog() override;

    void setTitle(const QString& title, const QString& iconName = {}, const QColor& iconColor = {});
    QString title() const;
    void setDismissible(bool dismissible) { m_dismissible = dismissible; }
    bool isDismissible() const { return m_dismissible; }
    // Fixed width of the card's content; 0: sized to its content.
    void setContentWidth(int width);
    // Content goes here, top to bottom; it scrolls when the window is too low.
    QVBoxLayout* contentLayout() const { return m_content; }
    QWidget* contentWidget() const { return m_contentWidget; }
    // An action button in the row at the bottom, left to right. With a result
    // (>= 0) pressing it ends the dialog with that result.
    QPushButton* addAction(const QString& text, ActionStyle style, const QColor& color = {}, int result = -1);
    QPushButton* action(const QString& text) const;
    // Gets the keyboard focus when the dialog opens (default: the first field or action).
    void setInitialFocus(QWidget* widget) { m_initialFocus = widget; }
    // Pressed by Enter in a field that does not take Enter itself.
    void setDefaultAction(QPushButton* action) { m_defaultAction = action; }

    void open();
    void done(int result);
    bool isFinished() const { return m_finished; }
    // Opens the dialog and waits for its result. A dialog that is destroyed
    // before it ends (its window closed) answers Rejected.
    QCoro::Task<int> exec();

    // The open dialogs of a window, bottom first.
    static QList<OverlayDialog*> openDialogs(const QWidget* anyWidgetOfWindow);

Q_SIGNALS:
    void finished(int result);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fitToWindow();
    QList<QWidget*> focusChain() const;

    QWidget* m_card;
    IconGlyph* m_titleIcon;
    QLabel* m_title;
    QString m_titleText;
    QScrollArea* m_scroll;
    QWidget* m_contentWidget;
    QVBoxLayout* m_content;
    QHBoxLayout* m_actions;
    QPointer<QWidget> m_initialFocus;
    QPointer<QPushButton> m_defaultAction;
    QPointer<QWidget> m_previousFocus;
    int m_contentWidth = 0;
    bool m_dismissible = true;
    bool m_finished = false;
};

} // namespace talvorn
