// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/startup/database_problem_dialog.h"

#include "core/text/utf8_text.h"
#include "ui/widgets/busy_indicator.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvorn {

namespace {

using Choice = DatabaseOpenFailure::Choice;

// Builds a dialog with all its parts once and lets showFailure fill, show or hide them for the
// failure at hand. A button exists for every choice from the start and is kept in m_buttons with
// the choice it stands for. The click handlers only emit chosen; acting on the choice is left to
// whoever listens. The same dialog can therefore show one failure after another.
const char* const kTitle = "Datenbank nicht verfügbar";
const char* const kIntro = "Talvorn kann seine Datenbank nicht öffnen. Ohne sie lassen sich keine Einsätze "
                           "speichern, deshalb startet das Programm erst, wenn sie verfügbar ist.";
const char* const kFileLabel = "Datei:";
const char* const kCauseLabel = "Ursache:";
const char* const kRetrying = "Talvorn versucht es alle paar Sekunden von selbst erneut.";
const char* const kCreateNewHint =
    "„Neue Datenbank anlegen“ benennt die bisherige Datei um (sie bleibt unter dem neuen Namen mit Datum "
    "erhalten) und beginnt mit einer leeren Datenbank.";
const QColor kRed(0xFFD32F2F);
const QColor kGrey(0xFF9E9E9E);

QLabel* heading(const char* text, QWidget* parent) {
    auto* label = new QLabel(S(text), parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

QLabel* paragraph(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    // Plain text keeps characters such as < in a cause from being read as markup, and the
    // selectable text can be copied into a report.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont f = label->font();
    f.setPixelSize(15);
    label->setFont(f);
    return label;
}

} // namespace

QString DatabaseProblemDialog::textOf(Choice choice) {
    switch (choice) {
    case Choice::Retry:
        return S("Erneut versuchen");
    case Choice::CreateNew:
        return S("Neue Datenbank anlegen");
    // Quit leaves the switch and takes the last return, which also gives the function a result for
    // a value outside the enum.
    case Choice::Quit:
        break;
    }
    return S("Beenden");
}

DatabaseProblemDialog::DatabaseProblemDialog(QWidget* anchor) : OverlayDialog(anchor) {
    setTitle(S(kTitle), QStringLiteral("error"), kRed);
    // Without a choice there is no way on: Escape and clicks beside it do nothing.
    setDismissible(false);
    setContentWidth(520);
    QWidget* content = contentWidget();

    QLabel* intro = paragraph(content);
    intro->setText(S(kIntro));
    contentLayout()->addWidget(intro);

    contentLayout()->addWidget(heading(kFileLabel, content));
    m_path = new QLineEdit(content);
    m_path->setReadOnly(true);
    m_path->setAccessibleName(S("Datenbankdatei"));
    contentLayout()->addWidget(m_path);

    contentLayout()->addWidget(heading(kCauseLabel, content));
    m_cause = paragraph(content);
    contentLayout()->addWidget(m_cause);

    // The indicator and its text share one parent widget, so showFailure hides both with a single
    // call.
    m_busyRow = new QWidget(content);
    auto* busyLayout = new QHBoxLayout(m_busyRow);
    busyLayout->setContentsMargins(0, 4, 0, 4);
    auto* busy = new BusyIndicator(m_busyRow);
    busy->setFixedSize(28, 28);
    busyLayout->addWidget(busy);
    QLabel* retrying = paragraph(m_busyRow);
    retrying->setText(S(kRetrying));
    busyLayout->addWidget(retrying, 1);
    contentLayout()->addWidget(m_busyRow);

    m_hint = paragraph(content);
    m_hint->setText(S(kCreateNewHint));
    contentLayout()->addWidget(m_hint);

    // All three buttons are made whatever the failure, and showFailure hides those that do not
    // apply. Retry alone is filled; CreateNew is red text and Quit grey text.
    for (const Choice choice : {Choice::Quit, Choice::CreateNew, Choice::Retry}) {
        QPushButton* button = choice == Choice::Retry ? addAction(textOf(choice), ActionStyle::Filled, kRed)
                                                      : addAction(textOf(choice), ActionStyle::Text,
                                                                  choice == Choice::Quit ? kGrey : kRed);
        connect(button, &QPushButton::clicked, this, [this, choice] { Q_EMIT chosen(choice); });
        m_buttons.append({choice, button});
    }
}

// Finds a button even while it is hidden. The constructor adds one for each of the three choices,
// and showFailure relies on that when it uses the result without a null check.
QPushButton* DatabaseProblemDialog::choiceButton(Choice choice) const {
    for (const auto& [c, button] : m_buttons)
        if (c == choice)
            return button;
    return nullptr;
}

// Sets every part that depends on the failure, so nothing of an earlier one remains. It can be
// called before the dialog opens and again while it is open.
void DatabaseProblemDialog::showFailure(const DatabaseOpenFailure& failure) {
    m_path->setText(QDir::toNativeSeparators(failure.path));
    // Setting the text leaves the cursor at its end, which would scroll a long path to its tail;
    // position 0 shows the beginning.
    m_path->setCursorPosition(0);
    m_cause->setText(failure.causeText());
    m_busyRow->setVisible(failure.retriesByItself());
    const QList<Choice> choices = failure.choices();
    m_hint->setVisible(choices.contains(Choice::CreateNew));
    for (const auto& [choice, button] : m_buttons)
        button->setVisible(choices.contains(choice));
    // CreateNew never gets the first focus, so a hasty Enter does not start a new database. If
    // only CreateNew and Quit are offered, Quit gets it.
    QPushButton* first = choiceButton(choices.contains(Choice::Retry) ? Choice::Retry : Choice::Quit);
    setInitialFocus(first);
    // In an open dialog the focus has to move at once, as the button that held it may just have
    // been hidden.
    if (isVisible())
        first->setFocus();
}

} // namespace talvorn
