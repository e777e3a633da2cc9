#pragma once

// What the benchmarks share: a reporter that answers every message with OK,
// and the screens' layouts written out by the bench itself, so that a bench
// runs from any folder.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "display/ScreenLayout.h"
#include "platform/FileUtil.h"
#include "platform/UserReporter.h"
#include "support/BuiltInScreenLayout.h"

namespace bench {

class SilentReporter : public UserReporter {
public:
    int Report(const std::string&, const std::string&, int) override { return kResultOk; }
};

// A folder of this bench process under the temporary folder, made on first
// use and gone at exit.
inline const std::filesystem::path& ScratchFolder()
{
    struct Held {
        std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("holter-bench-" + std::to_string(::getpid()));
        Held()
        {
            std::error_code ec;
            if (!std::filesystem::create_directories(folder, ec) && ec) {
                std::fprintf(stderr, "bench: the folder %s cannot be made: %s\n", folder.c_str(),
                             ec.message().c_str());
                std::exit(1);
            }
        }
        ~Held()
        {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    };
    static const Held held;
    return held.folder;
}

// The shipped layout of `screenMode` written into `folder` under its file
// name; its path. A bench that cannot write it stops with the reason.
inline std::string WriteLayout(int screenMode, const std::filesystem::path& folder = ScratchFolder())
{
    const std::string text = FormatScreenLayout(BuiltInScreenLayout(screenMode));
    const std::string path = (folder / LayoutFileForScreen(screenMode)).string();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string error;
    if (!WriteFileAtomic(path, std::vector<std::uint8_t>(text.begin(), text.end()), &error)) {
        std::fprintf(stderr, "bench: the layout %s cannot be written: %s\n", path.c_str(), error.c_str());
        std::exit(1);
    }
    return path;
}

} // namespace bench
