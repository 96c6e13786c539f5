// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QLabel>
#include <functional>

class QPushButton;
class QTimer;

namespace talvorn {

// A short message at the bottom of a window that goes away by itself. A new
// message replaces the one shown.
class SnackBar : public QLabel {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 4000;

    // Shows `text` in the window of `anchor`; default ground: dark grey.
    static SnackBar* show(QWidget* anchor, const QString& text, const QColor& background = {},
                          int durationMs = kDurationMs);
    // The same with one action at its right ("Öffnen"); pressing it runs
    // `action` and ends the message. Shown twice as long as a plain one.
    static SnackBar* showWithAction(QWidget* anchor, const QString& text, const QString& actionText,
                                    std::function<void()> action);
    QPushButton* actionButton() const { return m_action; }
    // The message shown in the window of `anyWidgetOfWindow`, or null.
    static SnackBar* current(const QWidget* anyWidgetOfWindow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    SnackBar(QWidget* window, const QString& text, const QColor& background);
    void place();

    QTimer* m_timer;
    QPushButton* m_action = nullptr;
};

} // namespace talvorn
