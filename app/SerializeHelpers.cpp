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
