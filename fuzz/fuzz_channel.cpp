// Bytes read as a channel record (a .chn file) and as an old-generation
// channel record. An accepted record must store in one form that reads back
// to itself (ChannelOracle.h), and the channel must survive a steady state,
// steps and a current at any value it holds.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/SerializeHelpers.h"
#include "channels/Channel.h"
#include "channels/ChannelMessages.h"
#include "fuzz/ChannelOracle.h"
#include "platform/archive/Archive.h"

namespace {
void Exercise(CChannel& ch) {
    if (ch.m_nP > 64) ch.m_nP = 64; // the exponent only costs time
    if (ch.m_nQ > 64) ch.m_nQ = 64;
    g_dCaOut = 2000.0;
    ch.SetSteadyState(-65.0);
    for (double V : {-130.0, -45.0, 0.0, 60.0}) {
        ch.Step(V, 0.05);
        ch.CalcInfAndTau(V);
        double g = 0, i = 0;
        ch.CalcCurrent(V, &g, &i, 100.0);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ChannelHooksOf() = {[](const std::string&, UINT) {}, nullptr};
    const std::vector<uint8_t> bytes(data, data + size);
    {
        CChannel ch;
        bool read = false;
        if (!channel_oracle::Holds(bytes, ch, &read)) std::abort();
        if (read) Exercise(ch);
    }
    {
        LegacyModuleScope legacy(5);
        CChannel ch;
        CArchive ar(CArchive::load, bytes);
        try {
            if (ch.ReadLegacy(ar)) Exercise(ch);
        } catch (const CArchiveException&) {
        }
    }
    return 0;
}
