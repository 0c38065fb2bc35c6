// The channel record and the .chn file: the default record byte for byte,
// a round trip of every stored member, truncated and damaged records
// refused without touching the channel, and the old-generation record with
// its banner.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/SerializeHelpers.h"
#include "channels/Channel.h"
#include "platform/archive/Archive.h"
#include "tests/channels/ChannelTestSeam.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The record written by hand from its layout.
struct Writer {
    Bytes b;
    // The low byte goes first, and the wider writers are built on this one, so DWord(1234) comes
    // out as D2 04 00 00.
    void Word(uint16_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); }
    void DWord(uint32_t v) { Word(uint16_t(v)), Word(uint16_t(v >> 16)); }
    // The bit pattern itself is copied and written low half first, so a stored double has to match
    // to the last bit, not just closely.
    void Double(double d) {
        uint64_t u;
        std::memcpy(&u, &d, 8);
        DWord(uint32_t(u)), DWord(uint32_t(u >> 32));
    }
    // One length byte, then the characters without a terminator. The longest string written here
    // is the 66-character old banner, which fits that byte easily.
    void String(const std::string& s) {
        b.push_back(uint8_t(s.size()));
        b.insert(b.end(), s.begin(), s.end());
    }
};

// The defaults give the record of an untouched channel. The damage test overrides one field at a
// time, so a refusal can be put down to that field alone.
struct Fields {
    std::string tag = "Neuron Model Channel";
    uint16_t variableE = 0, caDependence = 0, kind = 1;
    uint32_t marker = 1234;
};

// The old layout differs in three places: a banner stands where the tag is, three 16-bit display
// flags replace six 32-bit ones, and there is no closing marker. The byte offsets added up in the
// tests below depend on this order and must move with it.
Bytes DefaultRecord(const Fields& f = {}, bool legacy = false) {
    Writer w;
    w.String(legacy ? "Voltaris for Windows: Neuron channel description file version 2.0a" : f.tag);
    w.String("Fast Na channel");
    w.String("Na");
    w.Word(1);
    w.Word(f.variableE);
    w.Double(45.0);
    w.Double(120.0);
    w.Word(f.caDependence);
    w.Double(150.0);
    w.Double(-44.0), w.Double(10.0), w.Double(0.3);
    w.Word(3);
    w.Double(-68.0), w.Double(-6.5), w.Double(25.0);
    w.Word(1);
    w.DWord(0x000080);
    for (int i = 0; i < (legacy ? 3 : 0); ++i)
        w.Word(1);
    for (int i = 0; i < (legacy ? 0 : 6); ++i)
        w.DWord(1);
    w.Word(f.kind);
    w.Word(0), w.Word(0), w.Word(1), w.Word(0);
    w.Word(0);
    // The first number of each row is the rate's type, a double only to share the array. It is
    // narrowed back to a 16-bit word when written.
    const double rates[4][4] = {
        {3, -0.1, 45, -10}, {2, 4, 70, -18}, {2, 0.07, 70, -20}, {1, 1, 40, -10}};
    for (const auto& r : rates)
        w.Word(uint16_t(r[0])), w.Double(r[1]), w.Double(r[2]), w.Double(r[3]);
    for (const char* t :
         {"0.2*(x--40)/(1-exp((-40-x)/1))", "0.06*(-49-x)/(1-exp((x--49)/20))",
          "0.08*(-40-x)/(1-exp((x--40)/1))", "0.4/(1+exp((-36-x)/2))", "1", "1", "1", "1"})
        w.String(t);
    if (!legacy) w.DWord(f.marker);
    return w.b;
}

// Storing to memory gives the tests a single value to compare: equal bytes mean equal stored
// members, without listing them.
Bytes Store(CChannel& ch) {
    CArchive ar(CArchive::store);
    ch.Serialize(ar);
    return ar.TakeBuffer();
}

TEST(ChannelFile, DefaultRecordBytes) {
    CChannel ch;
    EXPECT_EQ(Store(ch), DefaultRecord());
}

TEST(ChannelFile, RoundTripKeepsEveryStoredMember) {
    CapturedChannelMessages ui;
    CChannel a;
    // With kind 3 the reader compiles the alpha and beta formulas but leaves FORMULA_TAU_H alone.
    // The IsCompiled checks after the read rely on that.
    a.m_nEquationKind = 3;
    a.m_bVarTauOK = 1, a.m_bUserVarTauOK = 1, a.m_bAlphaBetaOK = 0, a.m_bUserAlphaBetaOK = 1;
    a.m_strName = "Ca-activated K";
    a.m_strMnemonic = "KCa";
    a.m_bActive = 0;
    a.m_nVariableE = 1;
    a.m_bCarriesCalcium = 1;
    a.m_dE = -80.5, a.m_dGMax = 3.25, a.m_nCaDependence = 2, a.m_dCaSaturation = 420.0;
    a.m_dActVMid = -30, a.m_dActSlope = 7, a.m_dActTauMax = 2;
    a.m_dInactVMid = -60, a.m_dInactSlope = -4, a.m_dInactTauMax = 40;
    a.m_alphaM = {1, 0.5, 1.5, 2.5};
    a.m_betaM = {2, 3.5, 4.5, 5.5};
    a.m_alphaH = {3, 6.5, 7.5, 8.5};
    a.m_betaH = {7, 9.5, 10.5, 11.5}; // kept as stored; shown as type 3
    a.m_formula[FORMULA_ALPHA_M].m_strText = "EXP(-X/20)";
    a.m_formula[FORMULA_TAU_H].m_strText = "5";
    a.m_nP = 10, a.m_nQ = 0;
    a.m_colour = RGB(10, 20, 30);
    // One entry of each pair is cleared, and not the same index in all three, so mixed-up pairs or
    // indices would change the result.
    a.m_bShowCurrent[0] = 0, a.m_bShowConductance[1] = 0, a.m_bShowActivation[0] = 0;

    QTemporaryDir dir;
    const std::string path = (dir.path() + "/k.chn").toStdString();
    a.WriteFile(path);
    EXPECT_EQ(ReadWholeFile(path), Store(a)); // the record and nothing else
    std::unique_ptr<CChannel> b = CChannel::ReadFile(path);
    EXPECT_TRUE(ui.messages.empty());
    // Compiled formulas come back in lower case; the others as stored.
    EXPECT_EQ(b->m_formula[FORMULA_ALPHA_M].m_strText, "exp(-x/20)");
    EXPECT_TRUE(b->m_formula[FORMULA_BETA_H].IsCompiled());
    EXPECT_FALSE(b->m_formula[FORMULA_TAU_H].IsCompiled());
    // Compiling during the read lowered this text. The stored spelling is put back so that the
    // byte comparison covers everything else.
    b->m_formula[FORMULA_ALPHA_M].m_strText = "EXP(-X/20)";
    EXPECT_EQ(Store(*b), Store(a));
    EXPECT_EQ(b->m_betaH.nType, 7);
    EXPECT_EQ(b->m_bShowConductance[1], 0);
    EXPECT_EQ(b->m_bShowConductance[0], 1);
    EXPECT_EQ(b->m_nP, 10);
}

TEST(ChannelFile, TruncatedRecordIsRefusedAndLeavesTheChannel) {
    // A fresh channel has kind 1, so kind 0 in the record would show up in the channel if a cut
    // record were copied in piece by piece.
    const Bytes full = DefaultRecord({.kind = 0});
    // The cuts run from an empty archive to one byte short of the full record, so fields are cut
    // inside as well as between.
    for (size_t n = 0; n < full.size(); ++n) {
        CChannel ch;
        ch.m_strName = "kept";
        CArchive ar(CArchive::load, Bytes(full.begin(), full.begin() + long(n)));
        EXPECT_THROW(ch.Serialize(ar), CArchiveException) << n;
        EXPECT_EQ(ch.m_strName, "kept");
        EXPECT_EQ(ch.m_nEquationKind, 1);
    }
}

TEST(ChannelFile, DamagedRecordsAreRefused) {
    // The bad numbers are one above values that the round trip loads: kind 3, caDependence 2 and
    // variableE 1 pass, while 4, 3 and 2 do not.
    const Fields cases[] = {{.tag = "Neuron Synapse"},
                            {.marker = 4321},
                            {.kind = 4},
                            {.caDependence = 3},
                            {.variableE = 2}};
    for (const Fields& f : cases) {
        CChannel ch;
        // The record would bring 120.0 here, so 7.0 surviving shows that nothing was copied before
        // the refusal.
        ch.m_dGMax = 7.0;
        CArchive ar(CArchive::load, DefaultRecord(f));
        EXPECT_THROW(ch.Serialize(ar), CArchiveException);
        EXPECT_EQ(ch.m_dGMax, 7.0);
    }
    // A number that is not one.
    Bytes nan = DefaultRecord();
    // Tag, name and mnemonic take 21 + 16 + 3 bytes with their length bytes, two words take 4 and
    // the first double 8. That makes 52, where the double 120.0 starts; eight FF bytes turn it
    // into a NaN.
    const size_t gmaxAt = 1 + 20 + 1 + 15 + 1 + 2 + 2 + 2 + 8;
    std::memset(&nan[gmaxAt], 0xFF, 8);
    CChannel ch;
    CArchive ar(CArchive::load, nan);
    EXPECT_THROW(ch.Serialize(ar), CArchiveException);
}

TEST(ChannelFile, OldRecordWithItsBanner) {
    CapturedChannelMessages ui;
    // Within this scope Serialize reads the old layout too. Without it, as in the tests above, the
    // same call expects the current one.
    LegacyModuleScope legacy(5);
    Bytes old = DefaultRecord({}, true);
    // The three display flags follow the colour; the second is made 0.
    const size_t flagsAt = 67 + 16 + 3 + 2 + 2 + 8 + 8 + 2 + 8 + 24 + 2 + 24 + 2 + 4;
    ASSERT_EQ(old[flagsAt], 1);
    old[flagsAt + 2] = 0;
    CChannel ch;
    ch.m_strName = "before";
    CArchive ar(CArchive::load, old);
    ASSERT_TRUE(ch.ReadLegacy(ar));
    EXPECT_EQ(ar.Remaining(), 0u);
    EXPECT_EQ(ch.m_strName, "Fast Na channel");
    EXPECT_EQ(ch.m_bShowConductance[0], 0);
    EXPECT_EQ(ch.m_bShowConductance[1], 0);
    // One old flag sets both entries of a pair. Clearing the second flag zeroes the conductance
    // pair, and a sum of 4 shows the other two pairs still on.
    EXPECT_EQ(ch.m_bShowCurrent[0] + ch.m_bShowCurrent[1] + ch.m_bShowActivation[0] +
                  ch.m_bShowActivation[1],
              4);
    EXPECT_TRUE(ui.messages.empty());
    // Through Serialize as well.
    CChannel viaSerialize;
    CArchive ar2(CArchive::load, old);
    viaSerialize.Serialize(ar2);
    EXPECT_EQ(Store(viaSerialize), Store(ch));
}

TEST(ChannelFile, OldRecordWithWrongBannerFailsAfterItsMessage) {
    CapturedChannelMessages ui;
    LegacyModuleScope legacy(5);
    Writer w;
    w.String("Voltaris for Windows: Neuron channel description file version 1.0");
    // This word is there only to be left unread: the two bytes remaining prove that reading
    // stopped at the banner.
    w.Word(77);
    CChannel ch;
    CArchive ar(CArchive::load, w.b);
    EXPECT_FALSE(ch.ReadLegacy(ar));
    EXPECT_EQ(ar.Remaining(), 2u); // nothing more read
    EXPECT_EQ(ch.m_strName, "Fast Na channel");
    Writer empty;
    // An empty banner is a single zero length byte. It gets the second wording, which quotes no
    // banner.
    empty.String("");
    CArchive ar2(CArchive::load, empty.b);
    EXPECT_FALSE(ch.ReadLegacy(ar2));
    const std::vector<std::string> expected = {
        "Attempted to load incorrect channel description file (for 'Voltaris for Windows: Neuron "
        "channel "
        "description file version 1.0'). Do not run this.",
        "Attempted to load unrecognized channel description file. Do not run this."};
    EXPECT_EQ(ui.Texts(), expected);
    for (const auto& m : ui.messages)
        EXPECT_EQ(m.type, MB_OK | MB_ICONSTOP);
    // A reader going through Serialize learns of it too.
    CArchive ar3(CArchive::load, w.b);
    // ReadLegacy reports a refusal by returning false, whereas Serialize has to throw. No legacy
    // banner is accepted just because a message was shown.
    EXPECT_THROW(ch.Serialize(ar3), CArchiveException);
}

TEST(ChannelFile, FailedFormulaStillLoads) {
    CapturedChannelMessages ui;
    CChannel a;
    a.m_nEquationKind = 2;
    // An empty formula can be stored, since storing does not compile. On reading, kind 2 compiles
    // it, shows one message and keeps the record, unlike damage to the layout, which throws.
    a.m_formula[FORMULA_TAU_H].m_strText = "";
    CArchive in(CArchive::load, Store(a));
    CChannel b;
    b.Serialize(in);
    EXPECT_EQ(b.m_nEquationKind, 2);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Unfinished expression: '"
                                                   "'"});
}

TEST(ChannelFile, MissingFileThrows) {
    EXPECT_THROW(CChannel::ReadFile("/nonexistent/folder/x.chn"), CArchiveException);
}

} // namespace
