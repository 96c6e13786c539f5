// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/key_commands.h"

#include "core/text/utf8_text.h"
#include "ui/widgets/overlay_dialog.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Offers the key presses of the whole application to one screen's commands. An event filter on the
// application passes each widget's key press to dispatch, which checks the window, the focused
// field and open dialogs before it looks for a matching command. F1 is registered like the other
// commands and shows the lines collected by describe, so a command appears in the help when it is
// described as well as added.
const char* const kHelpTitle = "Tastenkürzel";
const char* const kHelpKey = "F1";
const char* const kHelpEffect = "Diese Übersicht";
const char* const kClose = "Schließen";

// A read-only line edit or a combo box without an editor types nothing, so its keys stay free for
// commands.
bool isTextField(const QWidget* w) {
    if (!w)
        return false;
    if (const auto* line = qobject_cast<const QLineEdit*>(w))
        return !line->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->isEditable();
    return qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w);
}
} // namespace

KeyCommands::KeyCommands(QWidget* screen) : QObject(screen), m_screen(screen) {
    qApp->installEventFilter(this);
    add(QKeyCombination(Qt::Key_F1), [this] { showHelp(); });
    describe(S(kHelpKey), S(kHelpEffect));
}

KeyCommands::~KeyCommands() {
    qApp->removeEventFilter(this);
}

void KeyCommands::add(QKeyCombination key, std::function<void()> run) {
    // Wrapped to report true, so a plain command always consumes its key.
    addConditional(key, [run = std::move(run)] {
        run();
        return true;
    });
}

// After a false the key goes on to the widget; if that ignores it, Qt offers it to the parent, and
// the command is asked again there.
void KeyCommands::addConditional(QKeyCombination key, std::function<bool()> run) {
    m_commands.append({key, std::move(run)});
}

void KeyCommands::describe(const QString& keys, const QString& effect) {
    m_help.append({keys, effect});
}

bool KeyCommands::belongsToTextField(const QWidget* focus, const QKeyEvent* event) {
    if (!isTextField(focus))
        return false;
    const Qt::KeyboardModifiers commandKeys = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (event->modifiers() & commandKeys)
        return false;
    // Function keys type no text, so F1 works from inside a field too.
    if (event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F35)
        return false;
    return true; // letters, digits, arrows, Enter, Delete ...: the field's
}

bool KeyCommands::dispatch(QWidget* target, QKeyEvent* event) {
    if (!m_screen || !m_screen->isVisible() || !target || target->window() != m_screen->window())
        return false;
    const QWidget* focus = QApplication::focusWidget();
    // The focused widget decides before the target does: a key the field ignores is offered to its
    // parents next, and would otherwise be taken there as a command.
    if (belongsToTextField(focus ? focus : target, event))
        return false;
    const bool helpKey = event->key() == Qt::Key_F1;
    if (!helpKey && !OverlayDialog::openDialogs(m_screen).isEmpty())
        return false;
    // The list of a screen shown inside this one is the more useful one.
    if (helpKey)
        for (const KeyCommands* inner : m_screen->findChildren<KeyCommands*>())
            if (inner->m_screen && inner->m_screen != m_screen && m_screen->isAncestorOf(inner->m_screen) &&
                inner->m_screen->isVisible())
                return false;
    // The keypad sends its digits with a modifier of its own.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // The first entry with the same key and modifiers decides, even when it declines; a later
    // duplicate is not tried.
    for (const Command& c : m_commands)
        if (c.key.key() == event->key() && c.key.keyboardModifiers() == modifiers)
            return c.run();
    return false;
}

bool KeyCommands::eventFilter(QObject* watched, QEvent* event) {
    // The application filter also sees objects that are not widgets, such as windows, so the type
    // is checked before the cast.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    // Taken where it is delivered first; a key left alone goes on as usual.
    return dispatch(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
}

void KeyCommands::showHelp() {
    if (!m_screen)
        return;
    // F1 passes dispatch even with a dialog open, so a second press would stack another list on
    // the first.
    for (OverlayDialog* open : OverlayDialog::openDialogs(m_screen))
        if (open->objectName() == QLatin1String("keyHelp"))
            return;
    auto* dialog = new OverlayDialog(m_screen);
    dialog->setObjectName(QStringLiteral("keyHelp"));
    dialog->setTitle(S(kHelpTitle), QStringLiteral("keyboard"));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(18);
    int row = 0;
    for (const HelpRow& h : m_help) {
        auto* keys = new QLabel(h.keys, dialog->contentWidget());
        QFont bold = keys->font();
        bold.setBold(true);
        keys->setFont(bold);
        auto* effect = new QLabel(h.effect, dialog->contentWidget());
        effect->setWordWrap(true);
        grid->addWidget(keys, row, 0, Qt::AlignTop);
        grid->addWidget(effect, row, 1);
        ++row;
    }
    dialog->contentLayout()->addLayout(grid);
    dialog->setContentWidth(460);
    dialog->addAction(S(kClose), OverlayDialog::ActionStyle::Text, {}, OverlayDialog::Accepted);
    dialog->open();
}

} // namespace talvorn
