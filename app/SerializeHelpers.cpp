/*
 * Moves the fixed pieces of stored records through an archive, consuming them on loading so that
 * the next field is read from its right place, and cuts version text for display.
 */
#include "app/SerializeHelpers.h"

int g_nLegacyModule = 0;

void SerializeReserved(CArchive& ar, uint32_t dwMarker) {
    if (ar.IsStoring()) {
        ar.WriteDWord(dwMarker);
    } else {
        (void)ar.ReadDWord();
    }
}

void SerializeTagString(CArchive& ar, const std::string& strTag) {
    if (ar.IsStoring()) {
        ar.WriteString(strTag);
    } else {
        (void)ar.ReadString();
    }
}

std::string ReadableVersion(const std::string& stored) {
    std::string shown;
    for (const char c : stored) {
        const auto u = static_cast<unsigned char>(c);
        // Tested before the append, so a 61st character ends the loop.
        if (u < 0x20 || u > 0x7E || shown.size() == 60) break;
        shown += c;
    }
    return shown;
}
