// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QFrame>
#include <QPoint>
#include <QString>

class QLabel;
class QVBoxLayout;

namespace talvorn {

class BusyIndicator;
class ElidedLabel;

// The head of a settings card: icon, title, subtitle and the open/close arrow.
// A press opens or closes the card; Alt+Up and Alt+Down (or the context menu)
// move the card; dragging it with the mouse starts a move as well.
class SettingsCardHead : public QAbstractButton {
    Q_OBJECT
public:
    static inline const QString kMimeType = QStringLiteral("application/x-talvorn-settings-card");

    SettingsCardHead(const QString& cardId, const QString& iconName, const QString& title,
                     QWidget* parent = nullptr);

    void setSubtitle(const QString& subtitle);
    QString subtitle() const;
    void setExpanded(bool expanded);
    void setBusy(bool busy);
    bool isBusy() const;
    // Which moves the context menu offers.
    void setMovable(bool up, bool down);

Q_SIGNALS:
    void moveRequested(int delta);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void updateDescription();

    QString m_cardId;
    QLabel* m_icon;
    ElidedLabel* m_subtitle;
    QLabel* m_arrow;
    BusyIndicator* m_busy;
    QPoint m_pressPos;
    bool m_expanded = false;
    bool m_canMoveUp = false;
    bool m_canMoveDown = false;
};

// One collapsible card of the settings window. Its body is built when the card
// is opened for the first time and kept while the window lives.
class SettingsCard : public QFrame {
    Q_OBJECT
public:
    SettingsCard(const QString& id, const QString& iconName, const QString& title, const QString& subtitle,
                 QWidget* parent = nullptr);

    QString id() const { return m_id; }
    QString title() const;
    SettingsCardHead* head() const { return m_head; }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    // Null until the card has been opened once.
    QWidget* body() const { return m_body; }

Q_SIGNALS:
    void moveRequested(int delta);

protected:
    // Builds the content shown below the head.
    virtual QWidget* createBody() = 0;
    void setSubtitle(const QString& subtitle) { m_head->setSubtitle(subtitle); }
    void setBusy(bool busy) { m_head->setBusy(busy); }
    void paintEvent(QPaintEvent* event) override;
    // Puts the body's controls right after the head in the order of Tab; again
    // after a card adds controls to its body later.
    void followHeadInTabOrder();

private:
    QString m_id;
    SettingsCardHead* m_head;
    QVBoxLayout* m_layout;
    QWidget* m_body = nullptr;
    bool m_expanded = false;
};

} // namespace talvorn
