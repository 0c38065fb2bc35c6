// Bytes read as a .bmp file and as a stored picture record. A picture that
// is accepted must decode, and store back byte for byte.
#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/Dib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);

    CDib file;
    if (file.SetFileBytes(bytes)) {
        CSize dims;
        const QImage img = file.MakeDeviceBitmap(&dims);
        if (img.isNull() || dims != file.GetDimensions()) std::abort();
        CArchive out(CArchive::store);
        file.Serialize(out);
        CArchive in(CArchive::load, out.TakeBuffer());
        CDib back;
        back.Serialize(in); // must not throw: it was accepted once
        if (back.GetData() != bytes || in.Remaining() != 0) std::abort();
    }

    CDib record;
    CArchive ar(CArchive::load, bytes);
    try {
        record.Serialize(ar);
        CSize dims;
        if (!record.IsEmpty() && record.MakeDeviceBitmap(&dims).isNull()) std::abort();
    } catch (const CArchiveException&) {
        if (!record.IsEmpty()) std::abort(); // a failed read keeps the picture as it was
    }
    return 0;
}
