// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/text_field.h"

#include "ui/theme/app_themes.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Builds a form field from a label, one input and a message line below it, and hides from callers
// whether the input is single-line or multi-line. Each edit ends in the field's own textChanged
// signal, which also checks the text again while an error is showing. Errors come from the
// validator and notices from the caller; both are stored separately and meet in showMessage(), the
// one place that updates the message label and the input's border.
const QColor kErrorColor(0xE5, 0x73, 0x73);
const QColor kNoticeColor(0xE0, 0xA0, 0x00);
const char* const kCounter = "%1 / %2 Zeichen";
} // namespace

TextField::TextField(const QString& label, const QString& hint, int lines, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_label = new QLabel(label, this);
    QFont lf = m_label->font();
    lf.setPixelSize(13);
    m_label->setFont(lf);
    m_label->setForegroundRole(QPalette::PlaceholderText);
    // Forms that set their labels beside the input pass none.
    m_label->setVisible(!label.isEmpty());
    layout->addWidget(m_label);

    QWidget* input = nullptr;
    // Exactly one of m_multi and m_line is created and the other stays null; text(), setText() and
    // input() rely on this to pick the right one.
    if (lines > 1) {
        m_multi = new QPlainTextEdit(this);
        m_multi->setPlaceholderText(hint);
        // Tab moves on to the next field, as in a single-line input, instead of inserting a tab
        // character.
        m_multi->setTabChangesFocus(true);
        const int lineHeight = QFontMetrics(m_multi->font()).lineSpacing();
        m_multi->setFixedHeight(lineHeight * lines + 22);
        // QPlainTextEdit's signal carries no text, so it is fetched here; QLineEdit's signal
        // already has it and is forwarded directly.
        connect(m_multi, &QPlainTextEdit::textChanged, this, [this] { Q_EMIT textChanged(text()); });
        input = m_multi;
    } else {
        m_line = new QLineEdit(this);
        m_line->setPlaceholderText(hint);
        m_line->setMinimumHeight(38);
        connect(m_line, &QLineEdit::textChanged, this, &TextField::textChanged);
        input = m_line;
    }
    input->setAccessibleName(label);
    m_label->setBuddy(input);
    layout->addWidget(input);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("fieldError"));
    m_error->setWordWrap(true);
    // Keeps a message that contains markup characters from being read as rich text.
    m_error->setTextFormat(Qt::PlainText);
    m_error->hide();
    layout->addWidget(m_error);
    // A message shown goes as soon as the value is corrected, not only at the next check.
    connect(this, &TextField::textChanged, this, [this] {
        // Without an error nothing is checked, so a first entry is not refused while it is being
        // typed. This connection is made in the constructor and therefore runs before those made
        // by users of the field, who find the error state up to date.
        if (hasError())
            validate();
    });
}

QString TextField::text() const {
    return m_line ? m_line->text() : m_multi->toPlainText();
}

void TextField::setText(const QString& text) {
    if (m_line)
        m_line->setText(text);
    else
        m_multi->setPlainText(text);
}

QString TextField::label() const {
    return m_label->text();
}
QWidget* TextField::input() const {
    return m_line ? static_cast<QWidget*>(m_line) : m_multi;
}
QString TextField::errorText() const {
    return m_errorMessage;
}
bool TextField::hasError() const {
    return !m_errorMessage.isEmpty();
}

// Does not affect validate(). While an error stands, the notice is only stored; it appears once
// the error is cleared.
void TextField::setNotice(const QString& message) {
    m_notice = message;
    showMessage();
}

bool TextField::validate() {
    // Without a validator every text passes, and an earlier error is cleared.
    const QString message = m_validator ? m_validator(text()) : QString();
    setError(message);
    return message.isEmpty();
}

void TextField::setError(const QString& message) {
    m_errorMessage = message;
    showMessage();
}

void TextField::showMessage() {
    const bool error = !m_errorMessage.isEmpty();
    const QString message = error ? m_errorMessage : m_notice;
    m_error->setText(message);
    // Shaded where the theme's ground would swallow it (light theme).
    const ThemeColors theme = AppThemes::of(this);
    // The second call starts from the result of the first, so the colour is adjusted for the
    // raised ground and then for the page.
    const QColor color = AppThemes::readable(
        AppThemes::readable(error ? kErrorColor : kNoticeColor, theme.raised), theme.page);
    m_error->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(color.name()));
    m_error->setVisible(!message.isEmpty());
    // Passes the message to assistive technology along with the input; an empty message removes
    // the old description.
    input()->setAccessibleDescription(message);
    // Only an error draws a border. For a notice or no message the empty string resets the input's
    // style sheet, so one set on the input from outside does not survive this call.
    const QString border = error ? QStringLiteral("border: 2px solid %1;").arg(color.name()) : QString();
    input()->setStyleSheet(border);
}

void TextField::setLengthLimit(int maxChars) {
    // Multi-line fields are left without a limit. On a second call the first limit stays in force,
    // since the counter already exists.
    if (!m_line || m_counter)
        return;
    m_line->setMaxLength(maxChars);
    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("fieldCounter"));
    m_counter->setAlignment(Qt::AlignRight);
    m_counter->setForegroundRole(QPalette::PlaceholderText);
    QFont font = m_counter->font();
    font.setPixelSize(12);
    m_counter->setFont(font);
    // Under the input, above the message.
    static_cast<QVBoxLayout*>(layout())->insertWidget(layout()->indexOf(m_error), m_counter);
    // The limit is captured by value. With 12 characters and a limit of 60 the label reads "12 /
    // 60 Zeichen".
    const auto count = [this, maxChars] {
        m_counter->setText(QString::fromUtf8(kCounter).arg(m_line->text().size()).arg(maxChars));
    };
    connect(m_line, &QLineEdit::textChanged, m_counter, count);
    // The signal reports later changes only, so the text already present is counted once here,
    // after setMaxLength() has cut it.
    count();
}

// The message is copied into the returned function, which can outlive the caller's string. A text
// of three blanks gives the message; " a " passes.
std::function<QString(const QString&)> TextField::required(const QString& message) {
    return [message](const QString& t) { return t.trimmed().isEmpty() ? message : QString(); };
}

} // namespace talvorn
