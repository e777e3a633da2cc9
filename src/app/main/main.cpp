// The holter program: runs in the current folder, where its settings, layout
// files, button images and the idle picture lie.
#include <QApplication>
#include <QDir>

#include "app/COndrimaApp.h"
#include "platform/qt/CBitmapButton.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    CBitmapButton::SetImageFolder(QDir::current().filePath(QStringLiteral("bitmaps")));
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (!theApp.InitInstance(arguments))
        return 1;
    const int result = QApplication::exec();
    theApp.ExitInstance();
    return result;
}
