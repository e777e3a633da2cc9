#pragma once

#include <cstdint>
#include <string>

class Archive;

// DownloadSpeed.dat: one little-endian 32-bit int, the DownloadSpeedSetting.
constexpr const char* kDownloadSpeedFile = "DownloadSpeed.dat";
constexpr std::int32_t kHighSpeed = 0;
constexpr std::int32_t kLowSpeed = 1;

void SerializeDownloadSpeed(Archive& ar, std::int32_t& setting);
// The setting in the file; High Speed when it is missing or too short.
std::int32_t LoadDownloadSpeed(const std::string& path = kDownloadSpeedFile);
bool StoreDownloadSpeed(std::int32_t setting, const std::string& path = kDownloadSpeedFile);
