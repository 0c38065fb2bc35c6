// Old nerve-cell parameter files (.nrn) read as File > Open legacy file
// reads them, from the seeds of their fuzz target: the fields land where
// they belong, a 2.0a file keeps what it lacks, and every refused file
// leaves the model as it was.
#include <QMdiArea>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "app/RunState.h"
#include "app/SerializeHelpers.h"
#include "app/VoltarisDoc.h"
#include "models/ModelRegistration.h"
#include "models/neuron/NeuronData.h"
#include "platform/ui/Dialogs.h"
#include "tests/models/neuron/NeuronAppFixture.h"
#include "tests/support/CorpusReplay.h"

namespace {

namespace fs = std::filesystem;

using corpus::Block;
using corpus::ReadAll;

// Reads old parameter files from the seed corpus through the model's legacy reader and compares
// what arrives with known values or with the state before the read. Tests that build their own
// document first install a dialog seam, which records messages instead of showing boxes, and then
// hand the document to the model. A refusal can come as an archive exception or as a message with
// a normal return, so the checks look at both. Reading also changes globals such as the calcium
// reference and the run state, which tests set back by hand for those that follow.
fs::path Seed(const std::string& name) {
    return corpus::Folder("legacy_neuron") / name;
}

// Stands in for the user while a test runs: each message box is answered OK and its text kept, and
// each file dialog is cancelled. It is declared first in a test, so it is destroyed last and still
// catches messages raised while the document and model go away.
struct Seam {
    Seam() {
        RegisterModels(); // the channels' messages reach the message boxes
        seam.messageBox = [this](const QString& text, const QString&, UINT) {
            messages.push_back(text);
            return IDOK;
        };
        seam.fileDialog = [](const FileDialogRequest&) { return std::optional<QString>(); };
        previous = Dialogs::SetSeam(&seam);
    }
    // The installed pointer refers to a member of this object, so the earlier seam must be back
    // before that member dies.
    ~Seam() { Dialogs::SetSeam(previous); }
    DialogSeam seam;
    DialogSeam* previous;
    std::vector<QString> messages;
};

// Reads a seed into data; false when the archive refused it.
bool Read(CNeuronData& data, const std::string& name) {
    CArchive ar(CArchive::load, ReadAll(Seed(name)), name);
    try {
        data.ReadLegacyFile(ar);
    } catch (const CArchiveException&) {
        return false;
    }
    // True means only that no archive exception was thrown. A file refused with a message also
    // ends here, so callers that expect success must check the messages or the fields as well.
    return true;
}

TEST(NeuronLegacy, SeedsAreReadOrRefusedLeavingTheModelAsItWas) {
    const std::vector<fs::path> files = corpus::Seeds("legacy_neuron");
    // An empty or misplaced seed folder would let the loop below pass without testing anything.
    ASSERT_GE(files.size(), 10u);
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        SCOPED_TRACE(name);
        Seam seam;
        CVoltarisDoc doc;
        doc.m_bLegacyWarningOff = 1;
        CNeuronData data;
        data.m_pDoc = &doc;
        const double caReference = g_dCaOutReference;
        // The serialized model is the yardstick for "unchanged"; the calcium reference is a
        // global, so it is saved and compared separately.
        const std::vector<uint8_t> before = Block(data);
        const bool read = Read(data, name);
        EXPECT_EQ(g_nLegacyModule, 0);
        // This also runs for files refused with a message, since the model they leave behind must
        // still survive a save and a load.
        if (read) corpus::ExpectReadsBack(data);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. A seed with neither prefix gets just the two checks above.
        if (name.rfind("ok_", 0) == 0) {
            EXPECT_TRUE(read);
            EXPECT_TRUE(seam.messages.empty());
            EXPECT_TRUE(doc.IsModified());
        } else if (name.rfind("bad_", 0) == 0) {
            EXPECT_EQ(Block(data), before);
            EXPECT_EQ(data.ChannelCount(), 2);
            EXPECT_EQ(g_dCaOutReference, caReference);
            EXPECT_FALSE(doc.IsModified());
            EXPECT_TRUE(!read ||
                        !seam.messages.empty()); // refused with a message or by the archive
        }
        // Reading a file can leave the run state at ended, as one with a picture does, and the
        // next seed must start from idle.
        g_nRunState = RUN_IDLE;
    }
}

TEST(NeuronLegacy, Version30aFieldsLandWhereTheyBelong) {
    Seam seam;
    CVoltarisDoc doc;
    doc.m_bLegacyWarningOff = 1;
    CNeuronData d;
    d.m_pDoc = &doc;
    ASSERT_TRUE(Read(d, "ok_v30a.nrn"));
    EXPECT_EQ(d.m_dTimeStep, 0.02);
    EXPECT_EQ(d.m_nMethod, NEURON_FIXED);
    EXPECT_EQ(d.m_dMaxTimeStep, 12.0);
    EXPECT_EQ(d.m_dDuration, 40.0);
    EXPECT_EQ(d.m_dPulse1Amp, 0.003);
    EXPECT_EQ(d.m_dHoldPot, -65.0);
    EXPECT_EQ(d.m_dLeakE, -61.0);
    EXPECT_EQ(d.m_dCaTau, 400.0);
    // The stimulus axis is never shown in voltage clamp.
    EXPECT_FALSE(d.m_bAxisShown[NEURON_VOLTAGE_CLAMP][NEURON_AXIS_STIMULUS]);
    EXPECT_TRUE(d.m_bAxisShown[NEURON_CURRENT_CLAMP][NEURON_AXIS_STIMULUS]);
    // Trace 2 not shown; the sixth record's trace word changes nothing.
    EXPECT_FALSE(d.m_bTraceShown[0][2]);
    EXPECT_EQ(d.m_traceColour[4], 0x50u);
    EXPECT_EQ(d.m_dStoredRange[NEURON_VOLTAGE_CLAMP][1][0], 151.0);
    EXPECT_EQ(d.m_nSweepMode, 0);
    EXPECT_EQ(d.m_nTriggerMode, 0);
    EXPECT_EQ(d.m_dTriggerDelay, 3.0);
    EXPECT_TRUE(d.m_bCadmium);
    EXPECT_EQ(d.m_strDrugName[3], "Mine");
    EXPECT_TRUE(d.m_bDrugApplied[3]);
    // Inverted words: a stored stimulus display 0 is "Selected only".
    EXPECT_EQ(d.m_nStimulusDisplay, 1);
    EXPECT_EQ(d.m_nActiveChannelDisplay, 2);
    EXPECT_FALSE(d.m_bShowVoltageClamp);
    EXPECT_FALSE(d.m_bTraceGroup[5]);
    EXPECT_FALSE(d.m_bAnnotationsAllowed);
    EXPECT_FALSE(g_bCaDependentRelease);
    EXPECT_EQ(g_dCaOutReference, 1.5e6);
    EXPECT_EQ(g_dReleaseFactor, 0.75);
    EXPECT_EQ(d.m_nAxisSize[0][3], 2);
    EXPECT_EQ(d.m_dDiameter, 25.0);
    EXPECT_EQ(d.m_fCCIncStep, 2.5f);
    EXPECT_EQ(d.m_nCCIncParam, 3);
    EXPECT_EQ(d.m_nVCIncParam, 4);
    EXPECT_FALSE(d.m_bShowDetails);
    EXPECT_EQ(doc.m_nPictureHeight, 35);
    EXPECT_EQ(doc.m_nColourCapture, 1);
    EXPECT_EQ(doc.m_nSetupAsText, 0);
    EXPECT_TRUE(doc.m_bNotesReadOnly);
    ASSERT_EQ(d.ChannelCount(), 1);
    EXPECT_EQ(d.Channel(0)->m_strName, "Fast Na channel");
    EXPECT_TRUE(d.m_synapses[1].m_bActive);
    EXPECT_EQ(d.m_synapses[1].m_strDescription, "Syn B");
    EXPECT_FALSE(d.m_synapses[3].m_bConductanceIncrease);
    EXPECT_EQ(d.m_pVertDatumLines->GetSize(), 2);
    EXPECT_EQ(d.m_pHorzDatumLines->GetSize(), 1);
    // The file set these globals to FALSE and 1.5e6; later tests in the same process count on TRUE
    // and 3e6.
    g_bCaDependentRelease = TRUE;
    g_dCaOutReference = 3e6;
}

TEST(NeuronLegacy, Version20aKeepsWhatItLacksAndSweepModesFollowTheWords) {
    Seam seam;
    CVoltarisDoc doc;
    doc.m_bLegacyWarningOff = 1;
    CNeuronData d;
    d.m_pDoc = &doc;
    // These values differ from what a new model holds, for example 77 against a default diameter
    // of 50, so a reader that reset the fields to defaults would be caught.
    d.m_dDiameter = 77.0;
    d.m_nAxisSize[0][0] = 5;
    d.m_bAnnotationsAllowed = TRUE;
    doc.m_nPictureHeight = 44;
    ASSERT_TRUE(Read(d, "ok_v20a.nrn"));
    EXPECT_EQ(d.m_dDiameter, 77.0);
    EXPECT_EQ(d.m_nAxisSize[0][0], 5);
    EXPECT_TRUE(d.m_bAnnotationsAllowed);
    EXPECT_EQ(doc.m_nPictureHeight, 44);
    EXPECT_EQ(d.m_nSweepMode, 0); // single-sweep word alone
    struct Case {
        const char* seed;
        int mode;
    } cases[] = {{"ok_v30a_roll.nrn", 3}, {"ok_v30a_free_store.nrn", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        // A fresh model for each seed keeps the sweep mode of one file from passing for that of
        // the next.
        CNeuronData e;
        e.m_pDoc = &doc;
        ASSERT_TRUE(Read(e, c.seed));
        EXPECT_EQ(e.m_nSweepMode, c.mode);
    }
    g_bCaDependentRelease = TRUE;
    g_dCaOutReference = 3e6;
}

TEST(NeuronLegacy, BadChannelBannerRefusesTheWholeFile) {
    Seam seam;
    CVoltarisDoc doc;
    doc.m_bLegacyWarningOff = 1;
    CNeuronData d;
    d.m_pDoc = &doc;
    // The read returns normally here: this refusal is reported by the single message counted
    // below, not by an exception.
    EXPECT_TRUE(Read(d, "bad_channel_banner.nrn"));
    ASSERT_EQ(seam.messages.size(), 1u);
    EXPECT_EQ(d.ChannelCount(), 2);
    EXPECT_EQ(d.Channel(1)->m_strName, "Delayed rectifier K");
    // A refused file leaves the legacy module at 0, so a document loads after it.
    EXPECT_EQ(g_nLegacyModule, 0);
}

} // namespace

namespace apptest {
namespace {

class NeuronLegacyAppTest : public NeuronAppTest {};

TEST_F(NeuronLegacyAppTest, PictureShowsInTheResultsFrameKeptInsideTheWindow) {
    Doc()->m_bLegacyWarningOff = 1;
    CArchive ar(CArchive::load, ReadAll(Seed("ok_v30a_picture.nrn")), "ok_v30a_picture.nrn");
    Data()->ReadLegacyFile(ar);
    // A stored picture counts as the result of a finished run, so the read leaves the state at
    // ended rather than idle.
    EXPECT_EQ(g_nRunState, RUN_ENDED);
    FrameWnd* f = Doc()->ResultsFrame();
    const QRect area = f->mdiArea()->viewport()->rect();
    // Only the top-left corner is required to lie inside; the frame may still reach past the right
    // or bottom edge.
    EXPECT_TRUE(area.contains(f->geometry().topLeft()));
    // The picture's top-left pixel is its palette's third colour, red.
    EXPECT_EQ(Results()->TraceImage().pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    g_bCaDependentRelease = TRUE;
    g_dCaOutReference = 3e6;
}

} // namespace
} // namespace apptest

namespace {

TEST(NeuronCorpus, DefaultNeuronDocumentSeedLoadsAsANewModel) {
    Seam seam;
    RegisterModels();
    CVoltarisDoc doc;
    doc.CreateModelData();
    const fs::path seed =
        fs::path(VOLTARIS_SOURCE_DIR) / "fuzz" / "corpus" / "document" / "neuron_default.vtx";
    ASSERT_TRUE(doc.LoadFromBytes(ReadAll(seed), seed.string()));
    EXPECT_TRUE(seam.messages.empty());
    EXPECT_EQ(doc.m_nModel, MODEL_NEURON);
    auto* d = dynamic_cast<CNeuronData*>(doc.m_pData);
    ASSERT_NE(d, nullptr);
    CNeuronData fresh;
    // Compares whole serialized blocks, so changing a stored default of the model fails here until
    // the seed is made anew.
    EXPECT_EQ(Block(*d), Block(fresh));
}

} // namespace
