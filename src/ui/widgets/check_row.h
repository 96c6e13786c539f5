#pragma once

#include <QCheckBox>

namespace talvorn {

// A tick row of a selection list: check box, title and an optional second line.
// The whole row toggles.
class CheckRow : public QCheckBox {
    Q_OBJECT
public:
    CheckRow(const QString& title, const QString& subtitle = {}, QWidget* parent = nullptr);

    QString subtitle() const { return m_subtitle; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QString m_subtitle;
};

} // namespace talvorn
