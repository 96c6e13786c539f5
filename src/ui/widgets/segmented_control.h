// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QWidget>

class QButtonGroup;
class QHBoxLayout;
class QPushButton;

namespace talvorn {

// A row of segments of which exactly one is always selected.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedControl(QWidget* parent = nullptr);

    // Returns the segment's index. The first segment added is selected.
    int addSegment(const QString& label, const QString& iconName = {});
    int count() const { return static_cast<int>(m_segments.size()); }
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    QPushButton* segment(int index) const { return m_segments.value(index); }

Q_SIGNALS:
    void currentChanged(int index);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void restyle();

    QHBoxLayout* m_layout;
    QButtonGroup* m_group;
    QList<QPushButton*> m_segments;
    QStringList m_icons;
    int m_current = -1;
};

} // namespace talvorn
