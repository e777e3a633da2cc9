#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileUtil.h"
#include "platform/qt/PropertyPage.h"
#include "support/ArchiveImage.h"
#include "support/FakeReporter.h"
#include "support/ScratchDir.h"

namespace settingstest {

using Bytes = std::vector<std::uint8_t>;
using Image = testsupport::ArchiveImage;

// A settings page test runs in a folder of its own, with every message
// recorded and answered from the queue.
class SettingsPageTest : public ::testing::Test {
protected:
    SettingsPageTest() : cd(dir.path()) {}

    static Bytes FileBytes(const std::string& name)
    {
        Bytes b;
        ReadWholeFile(name, b);
        return b;
    }
    static void PutFile(const std::string& name, const Bytes& bytes)
    {
        ASSERT_TRUE(WriteFileAtomic(name, bytes));
    }

    // The texts of the messages so far, and then none.
    std::vector<std::string> TakeMessages() { return reporter.TakeTexts(); }

    testsupport::ScratchDir dir;
    testsupport::CurrentDirGuard cd;
    testsupport::FakeReporter reporter;
};

// Opens the list, chooses `index` and closes the list as the user would.
inline void PickFromList(QComboBox* list, int index)
{
    list->showPopup();
    list->setCurrentIndex(index);
    list->hidePopup();
    QCoreApplication::processEvents();
}

// How a failing check names a control: its id, or its text.
inline std::string NameOf(QWidget* w)
{
    if (!w->objectName().isEmpty())
        return w->objectName().toStdString();
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text().toStdString();
    return w->metaObject()->className();
}

template <class T> T* Child(QWidget& page, const char* id)
{
    T* w = page.findChild<T*>(QString::fromLatin1(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

// The page in a sheet like the program's (tabs, OK, Cancel, Apply) on each
// screen the program must serve; the sheet at its natural size or the
// screen's, whichever is smaller. Every text must be whole and inside the
// page. The pictures go to the build folder: output/settings/<stem>-<w>x<h>.png.
inline void ShootPage(PropertyPage& page, const std::string& stem)
{
    namespace fs = std::filesystem;
    const char* build = std::getenv("HOLTER_BUILD_DIR");
    const fs::path output = fs::path(build ? build : ".") / "output" / "settings";
    fs::create_directories(output);

    QDialog sheet;
    sheet.setWindowTitle(QStringLiteral("Configure"));
    auto* tabs = new QTabWidget;
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply);
    auto* layout = new QVBoxLayout(&sheet);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    QWidget* oldParent = page.parentWidget();
    tabs->addTab(&page, page.windowTitle());
    for (const QSize screen : {QSize(800, 480), QSize(1024, 768), QSize(1280, 1024)}) {
        // A window frame and title bar take about this much of the screen.
        const QSize room = screen - QSize(8, 32);
        const QSize least = sheet.minimumSizeHint();
        EXPECT_TRUE(least.width() <= room.width() && least.height() <= room.height())
            << stem << ": the sheet needs " << least.width() << " x " << least.height() << " on a screen of "
            << screen.width() << " x " << screen.height();
        sheet.resize(sheet.sizeHint().boundedTo(room));
        sheet.show();
        const QRect inside = page.rect();
        for (QWidget* w : page.findChildren<QWidget*>()) {
            if (!w->isVisible() || !(qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
                                     qobject_cast<QLineEdit*>(w)))
                continue;
            const QRect at(w->mapTo(&page, QPoint(0, 0)), w->size());
            EXPECT_TRUE(inside.contains(at)) << stem << ": " << NameOf(w) << " leaves the page";
            EXPECT_GE(w->width(), w->minimumSizeHint().width()) << stem << ": " << NameOf(w) << " is cut";
        }
        const std::string name =
            stem + "-" + std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + ".png";
        EXPECT_TRUE(sheet.grab().save(QString::fromStdString((output / name).string()), "PNG")) << name;
        sheet.hide();
    }
    tabs->removeTab(0);
    page.setParent(oldParent);
}

} // namespace settingstest
