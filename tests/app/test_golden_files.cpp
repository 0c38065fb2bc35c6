// What the program writes, held to the byte: the new document of each model
// as File > Save writes it, and a default run's text and binary results
// file of each sweep model. The files under golden/ were written by the
// program before its code was reorganised; a change of code alone must
// leave every byte as it is.
//
// Regenerating them is for a deliberate change of a file format only:
//   VOLTARIS_WRITE_GOLDEN=1 ./test_app --gtest_filter='GoldenFiles*'
// rewrites every file instead of comparing, and the test then fails so that
// a run that wrote them is never taken for a pass. Review the diff.
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <sstream>

#include "app/NumericalHelpers.h"
#include "app/RunView.h"
#include "platform/core/Random.h"
#include "scope/ScopeView.h"
#include "tests/support/AppFixture.h"

namespace apptest {
namespace {

const std::string kGoldenDir = std::string(VOLTARIS_SOURCE_DIR) + "/tests/app/golden/";

bool WritingGolden() {
    return qEnvironmentVariable("VOLTARIS_WRITE_GOLDEN") == "1";
}

// Compares what the program wrote with its golden file, or rewrites the
// golden file when asked to.
void CheckAgainstGolden(const std::string& name, const std::string& written) {
    const Bytes actual = ReadFile(written);
    ASSERT_FALSE(actual.empty()) << name << ": the program wrote nothing to " << written;
    const std::string golden = kGoldenDir + name;
    if (WritingGolden()) {
        WriteFile(golden, actual);
        ADD_FAILURE() << name << ": golden file rewritten (" << actual.size() << " bytes)";
        return;
    }
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(golden)))
        << name << ": no golden file " << golden;
    const Bytes expected = ReadFile(golden);
    const size_t common = std::min(expected.size(), actual.size());
    const size_t at =
        size_t(std::mismatch(expected.begin(), expected.begin() + ptrdiff_t(common), actual.begin())
                   .first -
               expected.begin());
    if (at == common && expected.size() == actual.size()) return;
    std::ostringstream why;
    why << name << ": first difference at offset " << at << " (0x" << std::hex << at << std::dec
        << ")";
    auto byteAt = [](const Bytes& b, size_t i) {
        if (i >= b.size()) return std::string("end of file");
        char s[8];
        std::snprintf(s, sizeof s, "0x%02X", b[i]);
        return std::string(s);
    };
    why << ": golden " << byteAt(expected, at) << ", written " << byteAt(actual, at) << "; sizes "
        << expected.size() << " golden, " << actual.size() << " written";
    ADD_FAILURE() << why.str();
}

class GoldenFiles : public AppTest {
protected:
    // The generators as a fresh program has them: the library's at its
    // starting state, and the uniform one seeded with a fixed value in place
    // of the clock, so that a run repeats whatever other tests drew before.
    static void PinRandomGenerators() {
        RandSeed(1);
        ResetRandomUniformForTest(1);
    }

    CRunView* RunView() const {
        return dynamic_cast<CRunView*>(Doc()->ResultsFrame()->GetActiveView());
    }

    void RunToEnd() {
        auto* start = qobject_cast<QPushButton*>(
            FindControl(Doc()->ResultsFrame()->GetActiveView(), IDC_RUN_START));
        ASSERT_NE(start, nullptr);
        QTest::mouseClick(start, Qt::LeftButton);
        ASSERT_EQ(g_nRunState, RUN_RUNNING);
        for (long i = 0; i < 10000000 && g_nRunState == RUN_RUNNING; ++i)
            if (!RunView()->IdleStep()) break;
        ASSERT_EQ(g_nRunState, RUN_ENDED);
    }
};

struct ModelCase {
    const char* name;
    const char* startSwitch;
};

const ModelCase kModels[] = {
    {"hh", "/1"},    {"goldman", "/2"}, {"patch", "/3"},
    {"cable", "/4"}, {"network", "/5"}, {"neuron", "/6"},
};

TEST_F(GoldenFiles, NewDocumentOfEachModelIsSavedAsBefore) {
    for (const ModelCase& m : kModels) {
        SCOPED_TRACE(m.name);
        PinRandomGenerators();
        Start({m.startSwitch});
        // A user saves a window already drawn: the network editor places its
        // connexions' symbols, which the document stores, as it draws.
        QCoreApplication::processEvents();
        const std::string path = Path(QString(m.name) + ".vtx");
        SaveAs(path);
        EXPECT_TRUE(dialogs.messages.empty());
        Stop();
        dialogs.Clear();
        CheckAgainstGolden(std::string("default_") + m.name + ".vtx", path);
    }
}

TEST_F(GoldenFiles, DefaultRunOfEachSweepModelWritesItsResultsFilesAsBefore) {
    const ModelCase sweepModels[] = {
        {"hh", "/1"}, {"cable", "/4"}, {"network", "/5"}, {"neuron", "/6"}};
    const struct {
        UINT option;
        const char* ext;
    } kinds[] = {{ID_SAVE_TEXT, "txt"}, {ID_SAVE_BINARY, "flt"}};
    for (const ModelCase& m : sweepModels)
        for (const auto& k : kinds) {
            const std::string name = std::string("run_") + m.name + "." + k.ext;
            SCOPED_TRACE(name);
            PinRandomGenerators();
            Start({m.startSwitch});
            // The Results pane active, so that its Options menu is on the bar.
            Main()->ActivateFrame(Doc()->ResultsFrame());
            Menu(k.option);
            const std::string path = Path(QString::fromStdString(name));
            dialogs.files.push_back(QString::fromStdString(path));
            RunToEnd();
            EXPECT_TRUE(dialogs.files.empty()) << "the results file was not asked for";
            EXPECT_TRUE(dialogs.messages.empty());
            Stop();
            dialogs.Clear();
            CheckAgainstGolden(name, path);
        }
}

} // namespace
} // namespace apptest
