#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What every fuzz target shares: a scratch folder of its own for the files the
// readers take by path, a reporter that swallows the readers' messages, and a
// check that ends the run the way a crash does, so the fuzzer keeps the input.
namespace fuzz {

using Bytes = std::vector<std::uint8_t>;

// A folder of this process, emptied of nothing between inputs and removed at exit.
const std::string& Folder();
// Writes `size` bytes to `name` in Folder() and returns its path.
std::string WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size);
std::string WriteInput(const std::string& name, const Bytes& bytes);
// The file's bytes; empty when it cannot be read.
Bytes ReadBack(const std::string& path);

// Aborts with `what` when `ok` is false (a round trip that does not hold).
void Check(bool ok, const char* what);

// Reads a little-endian 16-bit number from the front of the input and moves past it.
std::uint16_t TakeU16(const std::uint8_t*& data, std::size_t& size);

} // namespace fuzz
