/*
 * Keeps a list of doctors, with the hospital's name and address in hospital mode, and moves it to
 * and from disk through a SettingsFile that calls back into Serialize. One Serialize serves both
 * directions, so the order of its fields is the file format.
 */
#include "data/HospitalFile.h"

#include "platform/Archive.h"
#include "platform/ArchiveField.h"

namespace {

constexpr float kFormatVersion = 6.5f;
constexpr float kAddressVersion = 2.0f;
constexpr const char* kNotApplicable = "Not Applicable";

std::string PathFor(bool referrer, std::string path)
{
    if (!path.empty())
        return path;
    return referrer ? HospitalFile::kReferrerFileName : HospitalFile::kHospitalFileName;
}

} // namespace

// The callback holds this object's address, so the object must stay where it was constructed.
HospitalFile::HospitalFile(bool referrerMode, std::string path)
    : m_referrer(referrerMode),
      m_file(PathFor(referrerMode, std::move(path)), [this](Archive& ar) { Serialize(ar); })
{
}

SettingsFile::State HospitalFile::Load()
{
    // Serialize appends, so without this a second Load would double the list.
    m_doctors.clear();
    m_hospitalName.clear();
    m_hospitalAddress.clear();
    return m_file.Load();
}

bool HospitalFile::Save(std::string* error)
{
    return m_file.Save(error);
}

void HospitalFile::Serialize(Archive& ar)
{
    // Written as it stands when storing; when loading, the file's own version replaces it and
    // decides about the address below.
    float version = kFormatVersion;
    ArchiveField(ar, version);
    if (!m_referrer)
        ArchiveField(ar, m_hospitalName);
    std::int32_t count = static_cast<std::int32_t>(m_doctors.size());
    ArchiveField(ar, count);
    if (ar.IsStoring()) {
        for (Doctor& d : m_doctors) {
            ArchiveField(ar, d.name);
            ArchiveField(ar, d.designation);
        }
    } else {
        if (count < 0)
            throw ArchiveError("a negative number of doctors");
        // The address follows the whole list, so every entry is read.
        for (std::int32_t i = 0; i < count; ++i) {
            Doctor d;
            ArchiveField(ar, d.name);
            ArchiveField(ar, d.designation);
            // Of 60 stored entries the first 50 are kept.
            if (m_doctors.size() < static_cast<std::size_t>(kMaxDoctors))
                m_doctors.push_back(std::move(d));
        }
    }
    if (!m_referrer && (ar.IsStoring() || version >= kAddressVersion))
        ArchiveField(ar, m_hospitalAddress);
}

int HospitalFile::GetDoctorLists(std::vector<std::string>& names,
                                 std::vector<std::string>& designations) const
{
    int appended = 0;
    // The extra entry shifts the doctors by one: with 3 doctors, 4 entries are appended and the
    // first doctor is the second of them.
    if (m_referrer) {
        names.emplace_back(kNotApplicable);
        designations.emplace_back(kNotApplicable);
        ++appended;
    }
    for (const Doctor& d : m_doctors) {
        names.push_back(d.name);
        designations.push_back(d.designation);
        ++appended;
    }
    return appended;
}
