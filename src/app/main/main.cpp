// The holter program: runs in the current folder, where its settings, layout
// files, button images and the idle picture lie. Started with --data-home (as
// the desktop launcher does) it works in its folder under the user's data
// folder instead, made from the installed resources on first start.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include "app/CMessageBoxReporter.h"
#include "app/COndrimaApp.h"
#include "platform/UserReporter.h"
#include "platform/UserWorkingFolder.h"
#include "platform/qt/CBitmapButton.h"

namespace {

// Moves into the user's working folder, held for the program from before
// anything is copied into it; file arguments are taken from the folder the
// program was started in. False, after a message, when the folder cannot be
// made or another program holds it.
bool EnterUserWorkingFolder(QStringList& arguments)
{
    for (QString& argument : arguments)
        if (!argument.startsWith(QLatin1Char('-')))
            argument = QFileInfo(argument).absoluteFilePath();
    const QString resources =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(HOLTER_RESOURCES_FROM_BINDIR));
    const std::string work = UserWorkingFolder::Path();
    std::string problem;
    if (!work.empty() && QDir().mkpath(QString::fromStdString(work)) && !theApp.TakeWorkingFolder(work))
        return false;
    if (UserWorkingFolder::Prepare(QDir::cleanPath(resources).toStdString(), work, problem) &&
        QDir::setCurrent(QString::fromStdString(work)))
        return true;
    if (problem.empty())
        problem = "The working folder " + work + " cannot be entered.";
    QMessageBox::critical(nullptr, QStringLiteral("Ondrima"), QString::fromStdString(problem));
    return false;
}

} // namespace

// Lets go of the application object's windows, printer and document while
// the toolkit is still there, on every way out of main: the global object
// itself outlives main and with it the QApplication.
struct ApplicationObjectsGoFirst {
    ~ApplicationObjectsGoFirst() { theApp.ExitInstance(); }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // What is told before start-up comes in the program's message box too.
    CMessageBoxReporter boxes;
    SetReporter(&boxes);
    const ApplicationObjectsGoFirst goFirst;
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (arguments.removeAll(QStringLiteral("--data-home")) > 0) {
        if (!EnterUserWorkingFolder(arguments))
            return 1;
    } else if (!theApp.TakeWorkingFolder(QDir::currentPath().toStdString())) {
        return 1;
    }
    CBitmapButton::SetImageFolder(QDir::current().filePath(QStringLiteral("bitmaps")));
    if (!theApp.InitInstance(arguments))
        return 1;
    return QApplication::exec();
}
