// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeyCombination>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QKeyEvent;
class QWidget;

namespace talvorn {

// The keyboard commands of one screen, and their list for F1. A key is taken
// only while the screen is shown and no dialog is open in its window; a text
// field that has the focus keeps every key it types or moves in.
class KeyCommands : public QObject {
    Q_OBJECT
public:
    struct HelpRow {
        QString keys;
        QString effect;
    };

    // screen: the widget whose window and visibility decide.
    explicit KeyCommands(QWidget* screen);
    ~KeyCommands() override;

    void add(QKeyCombination key, std::function<void()> run);
    // A command that may decline the key (false): it then goes on as usual.
    void addConditional(QKeyCombination key, std::function<bool()> run);
    // A line of the F1 list ("Strg+L", "Eingabe in das Lagemeldungsfeld").
    void describe(const QString& keys, const QString& effect);
    const QList<HelpRow>& helpRows() const { return m_help; }
    QWidget* screen() const { return m_screen; }

    // Runs the command of a key pressed on `target`; true when one ran.
    bool dispatch(QWidget* target, QKeyEvent* event);
    // "Tastenkürzel": the list, in a dialog of the screen's window.
    void showHelp();

    // A key a focused text field handles itself.
    static bool belongsToTextField(const QWidget* focus, const QKeyEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Command {
        QKeyCombination key;
        std::function<bool()> run;
    };
    QPointer<QWidget> m_screen;
    QList<Command> m_commands;
    QList<HelpRow> m_help;
};

} // namespace talvorn
