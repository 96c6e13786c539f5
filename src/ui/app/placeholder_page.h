#pragma once

#include <QWidget>

namespace talvorn {

// A page with only its title bar: the screen of this window type is not built yet.
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderPage(const QString& title, QWidget* parent = nullptr);
};

// The page for an unknown window type: only the centred text "Fehler.".
class ErrorPage : public QWidget {
    Q_OBJECT
public:
    explicit ErrorPage(QWidget* parent = nullptr);
};

} // namespace talvorn
