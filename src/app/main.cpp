#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Тарвел+"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Тарвел+  журнал операций"));
    window.showMaximized();
    return app.exec();
}
