#pragma once

#include <QColor>
#include <QToolButton>

namespace talvorn {

// A round icon action from the Material icon font. The tooltip doubles as the
// accessible name; a disabled button turns grey.
class IconButton : public QToolButton {
    Q_OBJECT
public:
    IconButton(const QString& iconName, const QString& toolTip, QWidget* parent = nullptr);

    void setIconName(const QString& iconName);
    QString iconName() const { return m_iconName; }
    void setIconColor(const QColor& color);
    QColor iconColor() const { return m_color; }
    // Name for assistive technology when there is no tooltip.
    void setAccessibleLabel(const QString& name);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refreshIcon();

    QString m_iconName;
    QColor m_color;
};

} // namespace talvorn
