// The bare window of the start-up bench: a Qt application that shows one
// empty widget. Built twice: alone, and linked against the suite's own
// libraries (which it does not call), so the cost of loading them shows.
// Built a third time with FENSTER_MIT_TEXT: the window is a label whose
// text is measured before it is shown, as a form lays out its captions,
// so the cost of the fonts alone shows (the empty window never loads one
// before its first expose), and a fourth time with both: the label
// linked against the libraries, the peer of the programs.
#include <QApplication>
#include <QWidget>
#ifdef FENSTER_MIT_TEXT
#include <QFontMetrics>
#include <QLabel>
#endif

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
#ifdef FENSTER_MIT_TEXT
    QLabel w(QStringLiteral("Sicherheits- und Gesundheitsschutzplan"));
    w.setMinimumWidth(QFontMetrics(w.font()).horizontalAdvance(w.text()));
#else
    QWidget w;
#endif
    w.resize(800, 600);
    w.show();
    return app.exec();
}
