#pragma once

#include <QPushButton>

namespace talvorn {

// The round add button floating over the bottom right corner of its parent.
class FloatingActionButton : public QPushButton {
    Q_OBJECT
public:
    // `accessibleLabel`: the name for assistive technology when there is no tooltip.
    FloatingActionButton(const QString& iconName, const QString& toolTip, QWidget* parent,
                         const QString& accessibleLabel = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    QString m_iconName;
};

} // namespace talvorn
