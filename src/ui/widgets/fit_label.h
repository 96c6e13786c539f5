// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QStringList>

namespace talvorn {

// A name that must be told apart (a call sign) where room is short: whole on up
// to `maxLines` lines, in a smaller font when that is not enough, and cut with
// an ellipsis only when even the smallest font fails. The whole text is always
// its tooltip and accessible name.
class FitLabel : public QLabel {
    Q_OBJECT
public:
    FitLabel(const QString& text, int pixelSize, int minPixelSize, int maxLines = 2,
             QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return m_fullText; }

    // How the text is set in `width`: the font size used and the lines shown.
    struct Fit {
        int pixelSize = 0;
        QStringList lines;
        bool elided = false;
    };
    Fit fitFor(int width) const;
    Fit currentFit() const { return fitFor(contentsRect().width()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont fontOf(int pixelSize) const;

    QString m_fullText;
    int m_pixelSize;
    int m_minPixelSize;
    int m_maxLines;
};

} // namespace talvorn
