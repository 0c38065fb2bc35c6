// Lookup tables: the grid's indices, entries against direct values, Step
// and CalcInfAndTau reading them, a build failing only at +50 mV, Cancel,
// the progress shown, and temporary channels that never build.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "channels/Channel.h"
#include "tests/channels/ChannelTestSeam.h"

namespace {

TEST(LookupTables, Indices) {
    const struct {
        double V;
        int index;
    } cases[] = {{-200.0, 0}, {-130.0, 0},  {-129.95, 0},  {-70.0, 600},
                 {0.0, 1300}, {69.9, 1999}, {100.0, 1999}, {NAN, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CChannel::TableIndex(c.V), c.index) << c.V;
}

TEST(LookupTables, BuildFillsTheGridAndTheRunReadsIt) {
    CapturedChannelMessages ui;
    g_bUseLookupTables = TRUE;
    CChannel ch;
    ASSERT_TRUE(ch.SetSteadyState(-65.0));
    EXPECT_TRUE(ch.m_bTablesBuilt);
    EXPECT_EQ(ui.builds, std::vector<std::string>{"Fast Na channel"});
    EXPECT_EQ(ui.openWindows, 0);
    std::vector<int> shown;
    for (int i = 0; i < 2000; i += 80)
        shown.push_back(i * 100 / 2000);
    EXPECT_EQ(ui.percentages, shown);
    // The gates end at the potential asked for, not at the grid's end.
    CChannel direct(CChannel().GetEdit()); // computes directly
    ASSERT_TRUE(direct.SetSteadyState(-65.0));
    EXPECT_EQ(ch.m_dM, direct.m_dM);

    // Entries against the direct values of the grid's potentials.
    for (int i : {0, 600, 1300, 1999}) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(direct.SetSteadyState(-130.0 + 0.1 * i));
        EXPECT_NEAR(ch.m_mInfTable[i], direct.m_dMInf, 1e-9);
        EXPECT_NEAR(ch.m_tauMTable[i], direct.m_dTauM, 1e-9);
        EXPECT_NEAR(ch.m_hInfTable[i], direct.m_dHInf, 1e-9);
        EXPECT_NEAR(ch.m_tauHTable[i], direct.m_dTauH, 1e-9);
    }

    // CalcInfAndTau and Step read the entry of the potential, without
    // interpolation: -69.95 mV uses the -70 mV entry.
    ch.CalcInfAndTau(-69.95);
    EXPECT_EQ(ch.m_dMInf, ch.m_mInfTable[600]);
    EXPECT_EQ(ch.m_dTauH, ch.m_tauHTable[600]);
    const double m0 = ch.m_dM;
    ch.Step(250.0, 0.02);
    EXPECT_DOUBLE_EQ(ch.m_dM, m0 + (ch.m_mInfTable[1999] - m0) *
                                       (1 - std::exp(-0.02 / ch.m_tauMTable[1999])));
    // A second run uses the same tables.
    ASSERT_TRUE(ch.SetSteadyState(-70.0));
    EXPECT_EQ(ui.builds.size(), 1u);
    EXPECT_TRUE(ui.messages.empty());
}

TEST(LookupTables, ExponentZeroGateTableHoldsZeroTimeConstants) {
    CapturedChannelMessages ui;
    g_bUseLookupTables = TRUE;
    CChannel ch; // pre-defined alpha/beta: a gate without exponent computes no rates
    ch.m_nQ = 0;
    ASSERT_TRUE(ch.SetSteadyState(-70.0));
    for (int i : {0, 1000, 1999}) {
        EXPECT_EQ(ch.m_hInfTable[i], 1.0);
        EXPECT_EQ(ch.m_tauHTable[i], 0.0);
    }
    ch.Step(-20.0, 0.05);
    EXPECT_EQ(ch.m_dH, 1.0);
}

TEST(LookupTables, BuildFailsWhereTheEquationLeavesItsRange) {
    CapturedChannelMessages ui;
    auto ch = std::make_unique<CChannel>();
    ch->m_nEquationKind = 2;
    ch->m_formula[FORMULA_M_INF].m_strText = "1+(x-49.99)/100000"; // above 1 only from 50 mV
    ASSERT_TRUE(ch->CompileFormulas());
    ASSERT_TRUE(ch->SetSteadyState(-70.0)); // fine at rest without tables
    g_bUseLookupTables = TRUE;
    EXPECT_FALSE(ch->SetSteadyState(-70.0));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "WARNING: The user defined equation gives an activation or "
                                   "inactivation variable < 0 or > 1");
    EXPECT_FALSE(g_bUseLookupTables);
    EXPECT_FALSE(ch->m_bTablesBuilt);
    // It got as far as 49.9 mV.
    EXPECT_EQ(ui.percentages.back(), 1760 * 100 / 2000);
    EXPECT_NEAR(ch->m_dMInf, 1.0000001, 1e-9);
    EXPECT_EQ(ui.openWindows, 0);
}

TEST(LookupTables, CancelSwitchesTablesOffWithoutMessage) {
    CapturedChannelMessages ui;
    ui.cancelAt = 20;
    g_bUseLookupTables = TRUE;
    CChannel ch;
    EXPECT_TRUE(ch.SetSteadyState(-60.0));
    EXPECT_FALSE(g_bUseLookupTables);
    EXPECT_FALSE(ch.m_bTablesBuilt);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.percentages.back(), 20);
    EXPECT_EQ(ui.openWindows, 0);
    // Computed directly at the potential asked for.
    CChannel direct;
    ASSERT_TRUE(direct.SetSteadyState(-60.0));
    EXPECT_EQ(ch.m_dM, direct.m_dM);
    ch.Step(-20.0, 0.01);
    direct.Step(-20.0, 0.01);
    EXPECT_EQ(ch.m_dM, direct.m_dM);
    // The next run with the tables on builds again.
    ui.cancelAt = -1;
    g_bUseLookupTables = TRUE;
    EXPECT_TRUE(ch.SetSteadyState(-60.0));
    EXPECT_TRUE(ch.m_bTablesBuilt);
    EXPECT_EQ(ui.builds.size(), 2u);
}

TEST(LookupTables, TemporaryChannelsNeverBuild) {
    CapturedChannelMessages ui;
    g_bUseLookupTables = TRUE;
    CChannel model;
    CChannel temp(model.GetEdit());
    EXPECT_TRUE(temp.IsTemporary());
    EXPECT_TRUE(temp.m_strName.empty());
    ASSERT_TRUE(temp.SetSteadyState(-60.0));
    EXPECT_TRUE(ui.builds.empty());
    EXPECT_FALSE(temp.m_bTablesBuilt);
    EXPECT_TRUE(g_bUseLookupTables);
    ASSERT_TRUE(model.SetSteadyState(-60.0));
    EXPECT_EQ(temp.m_dM, model.m_dM);
}

} // namespace
