// The baseline of bench/startup.sh: a bare Qt window with the program's title and size, started the
// same way, so that the script can time the program's first window against it.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("TAVIK"));
    window.resize(1100, 760);
    window.show();
    return app.exec();
}
