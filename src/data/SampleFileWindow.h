#pragma once

#include <atomic>
#include <cstdint>
#include <sys/types.h>
#include <vector>

// The stretch of the sample file held in memory: what the last reads asked
// for, with a few minutes before it. The classification reads each six-second
// slice once and its per-beat reads, which lag the slices by seconds, come
// from the bytes already held; a page is one read, and paging forward reads
// only what the next page adds.
//
// The bytes are read with pread into our own buffer, never mapped: another
// program truncating the file makes a read come back short, where a mapped
// view would fault. Held bytes are the file's bytes as read; what a read could
// not get is not held, and a later request tries the file again.
class SampleFileWindow {
public:
    // The file to read (a descriptor the caller owns, -1 for none) and the
    // bytes of it that may be held; forgets what was held.
    void Reset(int fd, std::int64_t lengthBytes);

    // Holds the file's bytes [from, to) (within the length), reading the file
    // at most once. Returns byte `from` and sets *held to how many bytes from it
    // are held: fewer than asked when the file ended first or could not be read.
    const std::uint8_t* Hold(std::int64_t from, std::int64_t to, std::int64_t* held);

    // Calls of pread on sample files made by every window of the process.
    static long long ReadsOfProcess() { return s_reads.load(); }

private:
    void Fetch(std::int64_t at, std::int64_t until);
    void DropBefore(std::int64_t keepFrom);

    int m_fd = -1;
    std::int64_t m_length = 0;
    std::int64_t m_start = 0;          // file offset of m_bytes[0]
    std::vector<std::uint8_t> m_bytes; // held bytes, exactly as the file gave them

    static std::atomic<long long> s_reads;
};

// Reads up to n bytes, at `offset` or (offset -1) where the file stands, through
// interrupted and partial reads; returns the number read, -1 on an error.
// `calls`, when given, counts the read calls made.
ssize_t ReadFull(int fd, std::uint8_t* out, std::size_t n, off_t offset = -1,
                 std::atomic<long long>* calls = nullptr);
