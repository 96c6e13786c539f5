// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace talvorn {

// A labelled input with a hint and a message under it. The message appears
// only when validate() runs, not while typing; once shown, it follows the text.
class TextField : public QWidget {
    Q_OBJECT
public:
    // `lines` > 1 makes a multi-line field of that height.
    TextField(const QString& label, const QString& hint = {}, int lines = 1, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QString label() const;
    // Returns the message for a text, empty when the text is fine.
    void setValidator(std::function<QString(const QString&)> validator) {
        m_validator = std::move(validator);
    }
    bool validate();
    QString errorText() const;
    bool hasError() const;
    // A note under the field that warns without refusing (empty: none). An
    // error message takes its place while there is one.
    void setNotice(const QString& message);
    QString noticeText() const { return m_notice; }
    // At most maxChars characters (single-line fields), with a counter under
    // the field ("12 / 60 Zeichen"). Text set later is cut to the limit.
    void setLengthLimit(int maxChars);
    QLabel* counter() const { return m_counter; }
    // The input itself (a QLineEdit or a QPlainTextEdit).
    QWidget* input() const;
    QLineEdit* lineEdit() const { return m_line; }

    // A validator that refuses text that is empty after trimming.
    static std::function<QString(const QString&)> required(const QString& message);

Q_SIGNALS:
    void textChanged(const QString& text);

private:
    void setError(const QString& message);
    void showMessage();

    QLabel* m_label;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_multi = nullptr;
    QLabel* m_error;
    QLabel* m_counter = nullptr;
    std::function<QString(const QString&)> m_validator;
    QString m_errorMessage;
    QString m_notice;
};

} // namespace talvorn
