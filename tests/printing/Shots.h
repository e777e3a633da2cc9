#pragma once

// PNGs of what the tests build, into output/ of the test's build folder, for
// looking at by eye (not committed).
#include <filesystem>
#include <string>

#include <QImage>
#include <QWidget>

namespace printtest {

inline std::string ShotPath(const std::string& name)
{
    const std::filesystem::path output = std::filesystem::current_path() / "output";
    std::filesystem::create_directories(output);
    return (output / name).string();
}

// The widget at its own preferred size.
inline bool SaveShot(QWidget& widget, const std::string& name)
{
    widget.resize(widget.sizeHint());
    widget.show();
    return widget.grab().toImage().save(QString::fromStdString(ShotPath(name)), "PNG");
}

} // namespace printtest
