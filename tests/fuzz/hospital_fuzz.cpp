// Hospital.dat and Referrer.dat, one reader in two modes: every input is read
// as each, as the hospital and referring doctor pages and the patient details read them.
#include "SettingsRoundTrip.h"

#include "data/HospitalFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (bool referrer : {false, true}) {
        fuzz::SettingsRoundTrip(referrer ? HospitalFile::kReferrerFileName : HospitalFile::kHospitalFileName,
                                data, size,
                                [referrer](const std::string& path) { return HospitalFile(referrer, path); });
    }
    return 0;
}
