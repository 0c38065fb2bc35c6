#include "app/AddIn.h"

#include <cmath>

#include "app/SerializeHelpers.h"

DEFINE_SERIAL(CAddIn, Serializable, 1)
DEFINE_SERIAL(CAddInList, Serializable, 1)

void CAddIn::Serialize(CArchive& ar) {
    // Positions are kept in dialog units, so they land in the same place on
    // screens with other system fonts.
    if (ar.IsStoring()) {
        ar.WriteFloat(float(double(m_x) * 4.0 / kDialogBaseUnitX));
        ar.WriteFloat(float(double(m_y) * 8.0 / kDialogBaseUnitY));
    } else {
        const float fx = ar.ReadFloat();
        const float fy = ar.ReadFloat();
        if (!std::isfinite(fx) || !std::isfinite(fy) || std::fabs(fx) > 1e6f || std::fabs(fy) > 1e6f)
            ar.ThrowFormat("an add-in position is out of range");
        m_x = int(double(fx) * kDialogBaseUnitX * 0.25);
        m_y = int(double(fy) * kDialogBaseUnitY * 0.125);
    }
    SerializeReserved(ar, 1234);
}

int CAddInList::Add(std::unique_ptr<CAddIn> item) {
    m_items.push_back(std::move(item));
    return GetSize() - 1;
}

void CAddInList::DeleteAt(int i) {
    if (i >= 0 && i < GetSize()) m_items.erase(m_items.begin() + i);
}

void CAddInList::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(uint32_t(m_items.size()));
        for (const auto& item : m_items) ar.WriteObject(item.get());
    } else {
        // Read into a fresh array: the list is only replaced once all of it
        // was read.
        const uint32_t n = ar.ReadCount(2);
        std::vector<std::unique_ptr<CAddIn>> items;
        items.reserve(n);
        for (uint32_t i = 0; i < n; ++i) items.push_back(ar.ReadObjectAs<CAddIn>());
        m_items = std::move(items);
    }
    SerializeReserved(ar, 1234);
}
