// The tables the trend measurement reads (holter-trend-agreement): reference
// beats, in either form, and holter-classify's beats table.
#include "FuzzSupport.h"

#include "classify/TableReaders.h"

// Feeds the same bytes to two parsers in turn and checks that each one's return value, output and
// error message agree.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<classify::ReferenceBeat> beats;
    std::string error;
    const bool read = classify::ParseReferenceBeats(text, "input", beats, &error);
    // Success needs at least one beat, so an input without beats has to fail with a message.
    fuzz::Check(read == !beats.empty() && read == error.empty(), "reference beats read, or a reason");
    for (const classify::ReferenceBeat& b : beats)
        fuzz::Check(b.sample >= 0, "a reference beat at a sample of the recording");
    std::vector<int> peaks;
    // A reason left from the first parse could otherwise fail the next check.
    error.clear();
    const bool table = classify::ParseBeatsTable(text, "input", peaks, &error);
    // Unlike above, success with no peaks is accepted; a failure must leave none behind.
    fuzz::Check(table == error.empty() && (table || peaks.empty()), "a beats table read, or a reason");
    for (const int peak : peaks)
        fuzz::Check(peak >= 0, "a peak at a sample of the recording");
    return 0;
}
