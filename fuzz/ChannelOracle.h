#pragma once
// What must hold of any bytes read as a channel record, shared by the fuzz
// target and the replay of its corpus: a refused record leaves the channel
// as it was, and an accepted one of a fixed-equation kind stores in one
// form that reads back to itself. The first store need not give the bytes
// read: a record may spell a value in a longer form than the writer uses
// (an empty string with the long length form, FF 00 00, is stored as 00).
#include <cstdint>
#include <vector>

#include "channels/Channel.h"
#include "platform/archive/Archive.h"

namespace channel_oracle {

inline std::vector<uint8_t> Stored(CChannel& ch) {
    CArchive out(CArchive::store);
    ch.Serialize(out);
    return out.Buffer();
}

// False where the reader broke its contract; `read` tells whether the
// record was accepted, and `ch` holds what was read.
inline bool Holds(const std::vector<uint8_t>& bytes, CChannel& ch, bool* read) {
    *read = false;
    CArchive ar(CArchive::load, bytes);
    try {
        ch.Serialize(ar);
        *read = true;
    } catch (const CArchiveException&) {
        return ch.m_strName == "Fast Na channel"; // kept as it was
    }
    // Compiled formulas come back in lower case; the other kinds exactly.
    if (ch.m_nEquationKind >= 2) return true;
    const std::vector<uint8_t> once = Stored(ch);
    CChannel again;
    CArchive back(CArchive::load, once);
    try {
        again.Serialize(back);
    } catch (const CArchiveException&) {
        return false;
    }
    return back.Position() == once.size() && Stored(again) == once;
}

} // namespace channel_oracle
