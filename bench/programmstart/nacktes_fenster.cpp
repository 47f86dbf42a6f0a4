// The bare window of the start-up bench: a Qt application that shows one
// empty widget. Built twice: alone, and linked against the suite's own
// libraries (which it does not call), so the cost of loading them shows.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget w;
    w.resize(800, 600);
    w.show();
    return app.exec();
}
