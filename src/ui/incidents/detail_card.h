// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>

class QLabel;
class QVBoxLayout;

namespace talvorn {

// One card of the incident detail page: rounded, in the theme's card colour,
// with a large title and a divider over its body.
class DetailCard : public QFrame {
    Q_OBJECT
public:
    explicit DetailCard(const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QLabel* heading() const { return m_heading; }

protected:
    // Where the card's rows go.
    QVBoxLayout* body() const { return m_body; }
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_heading;
    QVBoxLayout* m_body;
};

} // namespace talvorn
