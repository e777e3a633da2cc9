/*
 * Plays a recorder's serial port from memory, with a log of the calls made on it. A test queues
 * data, pauses and errors, which Read hands out in order from one queue shared by all handles.
 * Calls on a handle go through Call, which logs them, checks that the device is open and applies
 * the device's chosen failure. A handle is the device's index plus one, and it is valid between
 * Open and Close.
 */
#include "FakeRecorderPort.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace testsupport {

void FakeRecorderPort::Feed(std::vector<std::uint8_t> bytes)
{
    Item item;
    item.bytes = std::move(bytes);
    m_rx.push_back(std::move(item));
}

void FakeRecorderPort::FeedPause()
{
    Item item;
    item.kind = Item::kPause;
    m_rx.push_back(std::move(item));
}

void FakeRecorderPort::FeedError(RecorderStatus status)
{
    Item item;
    item.kind = Item::kError;
    item.status = status;
    m_rx.push_back(std::move(item));
}

// Counts unread bytes over the whole queue, including those behind a pause or an error, so the
// next Read may return fewer than this.
std::size_t FakeRecorderPort::Pending() const
{
    std::size_t n = 0;
    for (const Item& item : m_rx)
        if (item.kind == Item::kData)
            n += item.bytes.size() - item.offset;
    return n;
}

// An entry is the call's name followed by its arguments, so "Write" finds "Write 01 AB" and a
// longer prefix can pick out particular arguments.
std::vector<std::string> FakeRecorderPort::CallsNamed(const std::string& prefix) const
{
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.rfind(prefix, 0) == 0)
            out.push_back(c);
    return out;
}

RecorderStatus FakeRecorderPort::Call(RecorderHandle handle, const std::string& name, const std::string& args)
{
    // Logged before the checks, so calls that fail are listed too.
    calls.push_back(args.empty() ? name : name + " " + args);
    const std::size_t index = handle - 1;
    // The test for handle 0 comes first because index has wrapped round for it.
    if (handle == 0 || index >= devices.size() || !m_isOpen[index])
        return kRecorderInvalidHandle;
    return devices[index].failingCall == name ? kRecorderIoError : kRecorderOk;
}

RecorderStatus FakeRecorderPort::CreateDeviceInfoList(std::uint32_t* count)
{
    calls.push_back("CreateDeviceInfoList");
    *count = static_cast<std::uint32_t>(devices.size());
    // Devices already open keep their flag; added ones start closed.
    m_isOpen.resize(devices.size(), false);
    return kRecorderOk;
}

RecorderStatus FakeRecorderPort::GetDeviceInfoList(std::vector<RecorderDeviceInfo>* list)
{
    calls.push_back("GetDeviceInfoList");
    list->clear();
    for (const Device& d : devices)
        list->push_back({d.flags, "fake"});
    return kRecorderOk;
}

RecorderStatus FakeRecorderPort::Open(int index, RecorderHandle* handle)
{
    calls.push_back("Open " + std::to_string(index));
    // Lets Open work without an earlier CreateDeviceInfoList. A device that is already open is
    // refused below, and on failure the caller's handle is left as it was.
    m_isOpen.resize(devices.size(), false);
    if (index < 0 || static_cast<std::size_t>(index) >= devices.size() || devices[index].openFails ||
        m_isOpen[index])
        return kRecorderDeviceNotOpened;
    m_isOpen[index] = true;
    ++m_openCount;
    *handle = static_cast<RecorderHandle>(index + 1);
    return kRecorderOk;
}

RecorderStatus FakeRecorderPort::Close(RecorderHandle handle)
{
    const RecorderStatus s = Call(handle, "Close", std::to_string(handle - 1));
    // A Close set to fail still closes the device and lowers the count; an invalid handle changes
    // neither.
    if (s == kRecorderOk || s == kRecorderIoError) {
        m_isOpen[handle - 1] = false;
        --m_openCount;
    }
    return s;
}

RecorderStatus FakeRecorderPort::SetBaudRate(RecorderHandle h, std::uint32_t baud)
{
    return Call(h, "SetBaudRate", std::to_string(baud));
}

RecorderStatus FakeRecorderPort::SetDataCharacteristics(RecorderHandle h, std::uint8_t w, std::uint8_t s,
                                                        std::uint8_t p)
{
    return Call(h, "SetDataCharacteristics",
                std::to_string(w) + " " + std::to_string(s) + " " + std::to_string(p));
}

RecorderStatus FakeRecorderPort::SetUsbParameters(RecorderHandle h, std::uint32_t in, std::uint32_t out)
{
    return Call(h, "SetUsbParameters", std::to_string(in) + " " + std::to_string(out));
}

RecorderStatus FakeRecorderPort::SetTimeouts(RecorderHandle h, std::uint32_t readMs, std::uint32_t writeMs)
{
    // Kept even when the call itself fails.
    readTimeoutMs = readMs;
    return Call(h, "SetTimeouts", std::to_string(readMs) + " " + std::to_string(writeMs));
}

RecorderStatus FakeRecorderPort::SetFlowControl(RecorderHandle h, std::uint16_t flow, std::uint8_t xon,
                                                std::uint8_t xoff)
{
    return Call(h, "SetFlowControl",
                std::to_string(flow) + " " + std::to_string(xon) + " " + std::to_string(xoff));
}

RecorderStatus FakeRecorderPort::Purge(RecorderHandle h, std::uint32_t mask)
{
    return Call(h, "Purge", std::to_string(mask));
}

RecorderStatus FakeRecorderPort::Write(RecorderHandle h, const void* data, std::uint32_t count,
                                       std::uint32_t* done)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::vector<std::uint8_t> bytes(p, p + count);
    char hex[8];
    std::string args;
    for (std::uint8_t b : bytes) {
        // Bytes are logged as two hex digits with a space between: 0x01 and 0xAB give "Write 01
        // AB".
        std::snprintf(hex, sizeof hex, "%s%02X", args.empty() ? "" : " ", b);
        args += hex;
    }
    const RecorderStatus s = Call(h, "Write", args);
    // The bytes are recorded even when the call fails and reports 0 written. The callback comes
    // last, so a reply it feeds is queued before the next Read.
    written.insert(written.end(), bytes.begin(), bytes.end());
    *done = s == kRecorderOk ? count : 0;
    if (onWrite)
        onWrite(h, bytes);
    return s;
}

RecorderStatus FakeRecorderPort::GetStatus(RecorderHandle h, std::uint32_t* rx, std::uint32_t* tx,
                                           std::uint32_t* events)
{
    const RecorderStatus s = Call(h, "GetStatus", "");
    // Call is still needed for its handle check and chosen failure; just its log entry is dropped.
    calls.pop_back(); // too many to list
    *rx = static_cast<std::uint32_t>(Pending());
    *tx = 0;
    *events = 0;
    return s;
}

RecorderStatus FakeRecorderPort::Read(RecorderHandle h, void* data, std::uint32_t count, std::uint32_t* read)
{
    ++reads;
    const RecorderStatus s = Call(h, "Read", "");
    calls.pop_back();
    *read = 0;
    if (s != kRecorderOk)
        return s;
    auto* out = static_cast<std::uint8_t*>(data);
    std::uint32_t got = 0;
    // Joins neighbouring data items until the buffer is full or the queue stops it, and returns
    // what it has without waiting. Feeding 3 bytes, a pause and 2 bytes makes two reads of 10
    // return 3 and then 2.
    while (got < count && !m_rx.empty()) {
        Item& item = m_rx.front();
        // The pause is used up by the read it ends; at the front of the queue it gives a
        // successful read of 0 bytes.
        if (item.kind == Item::kPause) {
            m_rx.pop_front();
            break;
        }
        if (item.kind == Item::kError) {
            // Data already copied is returned first; the error stays queued for the next Read,
            // which reports it with 0 bytes.
            if (got > 0)
                break;
            const RecorderStatus e = item.status;
            m_rx.pop_front();
            return e;
        }
        const std::size_t n = std::min<std::size_t>(count - got, item.bytes.size() - item.offset);
        std::memcpy(out + got, item.bytes.data() + item.offset, n);
        got += static_cast<std::uint32_t>(n);
        // A partly read item stays at the front: 2 bytes taken from 5 leave 3 for later reads and
        // for Pending.
        item.offset += n;
        if (item.offset == item.bytes.size())
            m_rx.pop_front();
    }
    *read = got;
    return kRecorderOk;
}

} // namespace testsupport
