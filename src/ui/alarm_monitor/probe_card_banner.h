// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoro/QCoroTask>
#include <QFrame>
#include <QJsonObject>
#include <QTimer>

class QLabel;

namespace talvorn {

// The probe card of "Alarmkette prüfen" across the alarm monitor: shown for a
// few seconds, and it tells when it has really been painted.
class ProbeCardBanner : public QFrame {
    Q_OBJECT
public:
    static constexpr int kShownMs = 8000;

    explicit ProbeCardBanner(QWidget* parent = nullptr);

    // Shows the card and answers whether it was painted within `limitMs`.
    QCoro::Task<bool> showCard(QJsonObject card, int limitMs);

Q_SIGNALS:
    void painted();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_title = nullptr;
    QLabel* m_text = nullptr;
    QTimer m_hide;
};

} // namespace talvorn
