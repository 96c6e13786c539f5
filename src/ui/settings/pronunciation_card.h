// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outputs/tts/pronunciation_list.h"
#include "ui/settings/settings_card.h"

#include <QCoro/QCoroTask>
#include <QList>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace talvorn {

class IconButton;
class WindowContext;

// "Aussprache": how the announcement says the brigade's words, as rows of
// written → spoken. Only the announcement changes; sheet, log and monitors keep
// the written text. A row is saved when its field is left; "Vorhören" speaks
// the row through the master's speech pipeline with the list as it is shown.
class PronunciationCard : public SettingsCard {
    Q_OBJECT
public:
    explicit PronunciationCard(WindowContext& context, QWidget* parent = nullptr);

    struct RowWidgets {
        QWidget* row = nullptr;
        QLineEdit* written = nullptr;
        QLineEdit* spoken = nullptr;
        QPushButton* listen = nullptr;
        IconButton* remove = nullptr;
    };
    const QList<RowWidgets>& rowWidgets() const { return m_rows; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* defaultsButton() const { return m_defaults; }
    // The list as the card shows it.
    PronunciationList shownList() const;

protected:
    QWidget* createBody() override;

private:
    void showStored();
    void showList(const PronunciationList& list);
    RowWidgets& addRow(const PronunciationList::Row& row);
    void removeRow(QWidget* row);
    void renumber();
    void save();
    QCoro::Task<> listen(QWidget* row);
    QCoro::Task<> restoreDefaults();

    WindowContext& m_context;
    QWidget* m_rowsBox = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QList<RowWidgets> m_rows;
    QPushButton* m_add = nullptr;
    QPushButton* m_defaults = nullptr;
    // What the card last saved or showed: a push of the same text leaves the rows alone.
    QString m_shownStored;
};

} // namespace talvorn
