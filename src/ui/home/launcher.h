// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoro/QCoroTask>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

namespace talvorn {

class WindowContext;

// A large gradient tile that opens one window type.
class LauncherButton : public QPushButton {
    Q_OBJECT
public:
    LauncherButton(const QString& label, const QString& iconName, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_iconName;
};

// The master window's only screen.
class Launcher : public QWidget {
    Q_OBJECT
public:
    explicit Launcher(WindowContext& context, QWidget* parent = nullptr);

    // `startPage`: a dashboard window opened at that page (a DashboardPage value).
    QCoro::Task<> openIndependentWindow(QString type, QString startPage = {});
    // The first steps offered while the database holds nothing.
    QWidget* firstSteps() const { return m_firstSteps; }
    QList<QPushButton*> firstStepButtons() const { return m_stepButtons; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildFirstSteps(QWidget* parent);
    void refreshFirstSteps();

    WindowContext& m_context;
    QPixmap m_background;
    QWidget* m_firstSteps = nullptr;
    QList<QPushButton*> m_stepButtons;
};

} // namespace talvorn
