#pragma once

#include "FuzzSupport.h"

#include "data/SettingsFile.h"

namespace fuzz {

// A settings file of the working folder (a SettingsFile owner made by `make`
// for a path) read as its page and its readers read it; one that loads is
// saved, loaded again and saved again to the same bytes.
template <typename Make>
void SettingsRoundTrip(const std::string& name, const std::uint8_t* data, std::size_t size, Make make)
{
    const std::string path = WriteInput(name, data, size);
    auto file = make(path);
    if (file.Load() != SettingsFile::State::kLoaded)
        return;
    Check(file.Save(), "a settings file that loads is saved");
    const Bytes first = ReadBack(path);
    auto again = make(path);
    Check(again.Load() == SettingsFile::State::kLoaded, "a saved settings file loads");
    Check(again.Save(), "a reloaded settings file is saved");
    Check(ReadBack(path) == first, "save, load, save gives the same bytes");
}

} // namespace fuzz
