#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("talvorn"));
    w.setGeometry(10, 10, 1280, 720);
    w.show();
    return app.exec();
}
