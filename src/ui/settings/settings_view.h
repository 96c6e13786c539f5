// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QWidget>

class QScrollArea;
class QStackedWidget;

namespace talvorn {

class SettingsCard;
class SettingsCardColumn;
class WindowContext;

// The settings window: the collapsible cards in the order the user gave them.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    explicit SettingsView(WindowContext& context, QWidget* parent = nullptr);

    // The window's home: the view at the bottom of a page stack, so that cards
    // can open further pages (unit management, licences, documents).
    static QWidget* createWindowHome(WindowContext& context, QWidget* parent);

    bool isLoading() const { return m_loading; }
    QStringList cardOrder() const { return m_order; }
    SettingsCard* card(const QString& id) const;
    SettingsCardColumn* column() const { return m_column; }
    QScrollArea* scrollArea() const { return m_scroll; }

    // Moves the card to `index`, counted in the list without it, and stores the
    // whole order once. A move to where the card stands changes nothing.
    void moveCard(const QString& id, int index);

Q_SIGNALS:
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> loadOrder();
    SettingsCard* createCard(const QString& id);
    void showOrder();

    WindowContext& m_context;
    QStackedWidget* m_pages;
    QScrollArea* m_scroll;
    SettingsCardColumn* m_column;
    QList<SettingsCard*> m_cards;
    QStringList m_order;
    bool m_loading = true;
    bool m_loadStarted = false;
};

} // namespace talvorn
