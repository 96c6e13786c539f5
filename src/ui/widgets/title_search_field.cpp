// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/title_search_field.h"

#include "ui/theme/app_themes.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/icon_glyph.h"
#include "ui/widgets/material_icon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace talvorn {

namespace {
// Combines an icon, a frameless line edit and a clear button into one search field. Typing,
// setText() and clearing all pass through the edit's textChanged signal, which shows or hides the
// button and then emits the field's own signal. Colours are taken from the theme's title bar text,
// at construction and again each time the field is shown.
const char* const kClearText = "Suche leeren";
}

TitleSearchField::TitleSearchField(const QString& hint, QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_icon = new IconGlyph(QStringLiteral("search"), 22, {}, this);
    m_edit = new QLineEdit(this);
    m_edit->setPlaceholderText(hint);
    m_edit->setAccessibleName(hint);
    m_edit->setFrame(false);
    // The style sheet in applyColors() selects the edit by this name; the two must stay the same.
    m_edit->setObjectName(QStringLiteral("titleSearchEdit"));
    QFont f = m_edit->font();
    f.setPixelSize(17);
    m_edit->setFont(f);
    // Key presses go to the edit, not to this widget, so Escape has to be caught by a filter.
    m_edit->installEventFilter(this);
    m_clear = new IconButton(QStringLiteral("close"), QString::fromUtf8(kClearText), this);
    m_clear->hide();
    layout->addWidget(m_icon);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_clear);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    applyColors();

    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& t) {
        // Set before the signal goes out, so receivers find the button already matching the text.
        m_clear->setVisible(!t.isEmpty());
        Q_EMIT textChanged(t);
    });
    connect(m_clear, &QAbstractButton::clicked, this, [this] {
        clear();
        // Clearing hides the button that was just clicked; the focus returns to the edit so that
        // typing can go on.
        m_edit->setFocus();
    });
}

QString TitleSearchField::text() const {
    return m_edit->text();
}
void TitleSearchField::setText(const QString& text) {
    m_edit->setText(text);
}
void TitleSearchField::clear() {
    m_edit->clear();
}

bool TitleSearchField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // With text, Escape clears it and is consumed. In an empty field it passes on, so a
        // surrounding dialog can still react to it.
        if (key->key() == Qt::Key_Escape && !m_edit->text().isEmpty()) {
            clear();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TitleSearchField::showEvent(QShowEvent* event) {
    // The theme is looked up through this widget, which may not have been in its final window when
    // the constructor ran.
    applyColors();
    QWidget::showEvent(event);
}

void TitleSearchField::applyColors() {
    const ThemeColors theme = AppThemes::of(this);
    const QColor fg = theme.appBarText;
    QColor muted = fg;
    // The hint and the search icon share the text colour at 60 percent opacity, so they stand back
    // behind typed text.
    muted.setAlphaF(0.6f);
    QPalette p = m_edit->palette();
    p.setColor(QPalette::Active, QPalette::PlaceholderText, muted);
    p.setColor(QPalette::Inactive, QPalette::PlaceholderText, muted);
    m_edit->setPalette(p);
    m_icon->setColor(muted);
    // HexArgb keeps the alpha value in the colour name; the default format would drop it.
    m_edit->setStyleSheet(QStringLiteral("QLineEdit#titleSearchEdit { background: transparent; border: none;"
                                         " color: %1; padding: 4px 0px; }")
                              .arg(fg.name(QColor::HexArgb)));
    m_clear->setIconColor(fg);
}

} // namespace talvorn
