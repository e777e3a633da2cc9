#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include "platform/FileUtil.h"
#include "platform/UserReporter.h"

namespace fuzz {

namespace {

// The readers report damaged files to the user; here nobody is watching.
class SilentReporter : public UserReporter {
public:
    int Report(const std::string&, const std::string&, int buttonSet) override
    {
        return buttonSet == kButtonsYesNo ? kResultCancelOrNo : kResultOk;
    }
};

struct Scratch {
    Scratch()
    {
        // In memory where there is such a folder: the readers and writers go
        // through files, and the writers flush every file they save.
        std::string pattern =
            (::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/holter-fuzz-XXXXXX");
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        path = pattern;
        static SilentReporter silent;
        SetReporter(&silent);
    }
    ~Scratch()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

} // namespace

const std::string& Folder()
{
    static Scratch scratch;
    return scratch.path;
}

std::string WriteInput(const std::string& name, const Bytes& bytes)
{
    return WriteInput(name, bytes.data(), bytes.size());
}

// Written straight from the fuzzer's buffer: a copy of every input, freed at
// once, would fill the sanitizer's quarantine with the large ones.
std::string WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size)
{
    const std::string path = JoinPath(Folder(), name);
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || !WriteToDescriptor(fd, data, size) || ::close(fd) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::abort();
    }
    return path;
}

Bytes ReadBack(const std::string& path)
{
    Bytes bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

void Check(bool ok, const char* what)
{
    if (ok)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

std::uint16_t TakeU16(const std::uint8_t*& data, std::size_t& size)
{
    std::uint16_t v = 0;
    if (size >= 2) {
        v = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
        data += 2;
        size -= 2;
    }
    return v;
}

} // namespace fuzz
