#pragma once

#include <cstdint>
#include <string>

#include "platform/Archive.h"

// One list of a file's fields in file order serves both directions: each call
// writes the value to a storing archive or reads it from a loading one.

inline void ArchiveField(Archive& ar, std::int32_t& v)
{
    if (ar.IsStoring())
        ar.WriteInt(v);
    else
        v = ar.ReadInt();
}

inline void ArchiveField(Archive& ar, float& v)
{
    if (ar.IsStoring())
        ar.WriteFloat(v);
    else
        v = ar.ReadFloat();
}

inline void ArchiveField(Archive& ar, std::string& v)
{
    if (ar.IsStoring())
        ar.WriteString(v);
    else
        v = ar.ReadString();
}
