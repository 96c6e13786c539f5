// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

namespace talvorn {

// A one-line label that cuts its text with an ellipsis when the room runs out.
// Assistive technology still gets the whole text, and so does the tooltip of a
// cut one.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return m_fullText; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateElided();

    QString m_fullText;
};

} // namespace talvorn
