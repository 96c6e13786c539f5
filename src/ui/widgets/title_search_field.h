// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace talvorn {

class IconButton;
class IconGlyph;

// A frameless search field for a title bar: search icon, the text, and a
// clear button (cross) while there is text. Escape clears as well.
class TitleSearchField : public QWidget {
    Q_OBJECT
public:
    explicit TitleSearchField(const QString& hint, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void clear();
    QLineEdit* lineEdit() const { return m_edit; }
    IconButton* clearButton() const { return m_clear; }

Q_SIGNALS:
    void textChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyColors();

    IconGlyph* m_icon;
    QLineEdit* m_edit;
    IconButton* m_clear;
};

} // namespace talvorn
