// Install.dat as start-up reads it, to decide whether the first-run advice shows.
#include "FuzzSupport.h"

#include <QApplication>
#include <cstdlib>

#include "patients/CInstallationDialog.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::WriteInput(CInstallationDialog::kFileName, data, size);
    CInstallationDialog::ShouldShowAtStartUp(fuzz::Folder());
    return 0;
}
