// A bare Qt program: one empty main window, shown as QUELM07 shows its own. The yardstick of
// bench_arranque: what any Qt program on this machine takes to start and paint.

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow ventana;
    ventana.setObjectName(QStringLiteral("Desnuda"));
    ventana.showMaximized();
    return QApplication::exec();
}
