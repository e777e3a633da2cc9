// The holter program: runs in the current folder, where its settings, layout
// files, button images and the idle picture lie.
#include <QApplication>
#include <QDir>

#include "app/COndrimaApp.h"
#include "patients/COpenFileDialog.h"
#include "platform/qt/CBitmapButton.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    CBitmapButton::SetImageFolder(QDir::current().filePath(QStringLiteral("bitmaps")));
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    // An old Access patient database found at start-up goes into the patient registry.
    theApp.SetLegacyImporter([](const std::string& fileName) {
        COpenFileDialog dialog;
        dialog.ImportLegacyDatabase(fileName);
    });
    if (!theApp.InitInstance(arguments))
        return 1;
    const int result = QApplication::exec();
    theApp.ExitInstance();
    return result;
}
