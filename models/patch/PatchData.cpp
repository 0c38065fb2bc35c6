/*
 * Stores, loads, copies and prints the values of the patch model. The model values have one fixed
 * order, written out by hand when storing in Serialize and followed again by ReadPatchModelValues
 * when loading, so a change to either side has to be made in both. PatchSchemeValue turns an index
 * into a member and serves storing, loading and copying alike, which keeps the twelve scheme
 * values in step across the three. The parameter summary reads the same members, but prints a
 * group of them only while its shown flag is set.
 */
#include "models/patch/PatchData.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <new>

#include "app/CheckedReader.h"
#include "app/SerializeHelpers.h"
#include "app/VoltarisDoc.h"
#include "platform/archive/Archive.h"

DEFINE_SERIAL(CPatchData, CVoltarisData, 1)

namespace {

// Runs parallel to the table in PatchSchemeValue: entry 5, "Agonist k+", names the value that
// index 5 reaches, m_dAgonistKPlus. Reordering one table alone would attach the wrong names to the
// values read.
const char* const kSchemeValueNames[kPatchSchemeValues] = {"Simple alpha",
                                                           "Simple beta",
                                                           "agonist concentration",
                                                           "Agonist alpha",
                                                           "Agonist beta",
                                                           "Agonist k+",
                                                           "Agonist k-",
                                                           "antagonist concentration",
                                                           "Antagonist alpha",
                                                           "Antagonist beta",
                                                           "Antagonist k+",
                                                           "Antagonist k-"};

// The format must hold exactly one conversion for a double. Text beyond 159 characters is cut,
// since snprintf keeps the last byte for the terminator.
std::string Format(const char* format, double a) {
    char buf[160];
    std::snprintf(buf, sizeof buf, format, a);
    return buf;
}
std::string Format(const char* format, double a, double b) {
    char buf[160];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

} // namespace

// Each value is stored in d as soon as it is read, so a caller that must keep its old model when a
// later value is refused has to pass a copy.
void ReadPatchModelValues(CheckedReader& in, CPatchData& d, bool word) {
    // Only the integers differ in width between the two sources; the doubles are read the same way
    // for both.
    auto integer = [&](const char* field, int lo, int hi) {
        return word ? in.WordRange(field, lo, hi) : in.DWordRange(field, lo, hi);
    };
    d.m_nScheme = integer("scheme", PATCH_SIMPLE, PATCH_GENERAL);
    for (int i = 0; i < kPatchSchemeValues; ++i)
        *PatchSchemeValue(d, i) = in.Range(kSchemeValueNames[i], 0.0, kPatchMaxRate);
    // Row by row, 5 states of 4 exits, 20 rates in all, in the order Serialize writes them.
    for (auto& row : d.m_dGeneralRate)
        for (double& r : row)
            r = in.Range("General rate", 0.0, kPatchMaxRate);
    for (int& f : d.m_nOpen)
        f = integer("open flag", 0, 1);
    d.m_dClosedTimebase = in.Range("closed-time timebase", kPatchMinTimebase, kPatchMaxTimebase);
    d.m_dOpenTimebase = in.Range("open-time timebase", kPatchMinTimebase, kPatchMaxTimebase);
    for (BOOL& f : d.m_bShown)
        f = integer("shown flag", 0, 1);
    d.m_bAllowChangeModel = integer("allow change model flag", 0, 1);
}

// The index is not checked and must lie in 0 to 11. The table is rebuilt on each call because it
// holds addresses inside the given object, and the returned pointer is good only as long as that
// object lives.
double* PatchSchemeValue(CPatchData& d, int i) {
    double* const v[kPatchSchemeValues] = {
        &d.m_dSimpleAlpha,     &d.m_dSimpleBeta,     &d.m_dAgonistConc,     &d.m_dAgonistAlpha,
        &d.m_dAgonistBeta,     &d.m_dAgonistKPlus,   &d.m_dAgonistKMinus,   &d.m_dAntagonistConc,
        &d.m_dAntagonistAlpha, &d.m_dAntagonistBeta, &d.m_dAntagonistKPlus, &d.m_dAntagonistKMinus};
    return v[i];
}

// The general rates and the shown flags have no initialiser in the class, so they would hold
// indeterminate values without these fills.
CPatchData::CPatchData() {
    for (auto& row : m_dGeneralRate)
        std::fill(std::begin(row), std::end(row), 1000.0);
    std::fill(std::begin(m_bShown), std::end(m_bShown), 1);
}

CPatchData::~CPatchData() = default;

void CPatchData::CopyModelValues(const CPatchData& s) {
    m_nScheme = s.m_nScheme;
    m_bAllowChangeModel = s.m_bAllowChangeModel;
    // PatchSchemeValue takes only a non-const object; the cast is harmless here because the source
    // is read and not written through the pointer.
    for (int i = 0; i < kPatchSchemeValues; ++i)
        *PatchSchemeValue(*this, i) = *PatchSchemeValue(const_cast<CPatchData&>(s), i);
    std::copy(&s.m_dGeneralRate[0][0], &s.m_dGeneralRate[0][0] + kPatchStates * kPatchExits,
              &m_dGeneralRate[0][0]);
    std::copy(std::begin(s.m_nOpen), std::end(s.m_nOpen), m_nOpen);
    std::copy(std::begin(s.m_bShown), std::end(s.m_bShown), m_bShown);
    m_dClosedTimebase = s.m_dClosedTimebase;
    m_dOpenTimebase = s.m_dOpenTimebase;
}

// The reserved blocks enclose the model values in both directions, and the base class's data comes
// last. The leading zero is read back and dropped, but it has to stay in place or everything after
// it would shift by four bytes.
void CPatchData::Serialize(CArchive& ar) {
    SerializeReserved(ar, 1234);
    if (ar.IsStoring()) {
        ar.WriteDWord(0);
        ar.WriteDWord(uint32_t(m_nScheme));
        for (int i = 0; i < kPatchSchemeValues; ++i)
            ar.WriteDouble(*PatchSchemeValue(*this, i));
        for (const auto& row : m_dGeneralRate)
            for (double r : row)
                ar.WriteDouble(r);
        for (int f : m_nOpen)
            ar.WriteDWord(uint32_t(f));
        ar.WriteDouble(m_dClosedTimebase);
        ar.WriteDouble(m_dOpenTimebase);
        for (BOOL f : m_bShown)
            ar.WriteDWord(uint32_t(f));
        ar.WriteDWord(uint32_t(m_bAllowChangeModel));
        SerializeReserved(ar, 1234);
        CVoltarisData::Serialize(ar);
        return;
    }
    CheckedReader in(ar, "the patch ");
    (void)in.DWord();
    ReadPatchModelValues(in, *this, false);
    SerializeReserved(ar, 1234);
    CVoltarisData::Serialize(ar);
    // The slow-down factor is inherited, so it can be checked only once the base class has loaded
    // its part.
    in.Within("slow-down factor", m_nSlowDown, 0, kPatchMaxSlowDown);
}

// Lines are appended, so whatever the caller's list already holds stays in front.
void CPatchData::GetParameterSummary(std::vector<std::string>* pLines) {
    if (!pLines) return;
    const auto line = [pLines](std::string text) { pLines->push_back(std::move(text)); };
    const char* hidden = " have been hidden using Hide/Show parameters option of View menu\n";
    // Running out of memory ends the summary early without an error; the lines added up to then
    // remain.
    try {
        line("\n");
        static const char* const kCurrent[] = {
            "Current model: Simple\n", "Current model: Agonist\n", "Current model: Antagonist\n",
            "Current model: General\n"};
        // Any scheme outside 0 to 2 is named General, which keeps the index inside the four names.
        line(kCurrent[m_nScheme >= 0 && m_nScheme < 3 ? m_nScheme : 3]);
        line("\n");
        line("Simple model parameters: \n");
        if (Shown(PATCH_SHOW_SIMPLE_KINETICS))
            line(Format("Alpha = %lf /s, Beta = %lf /s\n", m_dSimpleAlpha, m_dSimpleBeta));
        else
            line(std::string("Simple model kinetic parameters") + hidden);
        line("\n");
        line("Agonist model parameters: \n");
        if (Shown(PATCH_SHOW_AGONIST_CONC))
            line("Agonist concentration = " + Format("%lf", m_dAgonistConc) + " " + "uM" + "\n");
        else
            line("Agonist model concentration parameter has been hidden using Hide/Show parameters "
                 "option of View "
                 "menu\n");
        if (Shown(PATCH_SHOW_AGONIST_KINETICS)) {
            line(Format("Alpha = %lf /s, Beta = %lf /s\n", m_dAgonistAlpha, m_dAgonistBeta));
            line(Format("K Plus = %lf /uM/s, K Minus = %lf /s\n", m_dAgonistKPlus,
                        m_dAgonistKMinus));
        } else {
            line(std::string("Agonist model kinetic parameters") + hidden);
        }
        line("\n");
        line("Antagonist model parameters: \n");
        if (Shown(PATCH_SHOW_ANTAGONIST_CONC))
            line("Antagonist concentration = " + Format("%lf", m_dAntagonistConc) + " " + "uM" +
                 "\n");
        else
            line("Antagonist model concentration parameter has been hidden using Hide/Show "
                 "parameters option of "
                 "View menu\n");
        if (Shown(PATCH_SHOW_ANTAGONIST_KINETICS)) {
            line(Format("Alpha = %lf /s, Beta = %lf /s\n", m_dAntagonistAlpha, m_dAntagonistBeta));
            line(Format("K Plus = %lf /uM/s, K Minus = %lf /s\n", m_dAntagonistKPlus,
                        m_dAntagonistKMinus));
        } else {
            line(std::string("Antagonist model kinetic parameters") + hidden);
        }
        line("\n");
        line("General model parameters: \n");
        if (Shown(PATCH_SHOW_GENERAL_KINETICS)) {
            line("Transition rate constants:\n");
            for (int i = 0; i < kPatchStates; ++i)
                for (int j = 0; j < kPatchExits; ++j) {
                    // States are printed from 1. The exits skip the state itself: for i = 2,
                    // column 1 leads to index 1 and prints "from State 3 to 2", while column 2
                    // leads to index 3 and prints "from State 3 to 4".
                    char buf[96];
                    std::snprintf(buf, sizeof buf, "\tfrom State %d to %d = %lf\n", i + 1,
                                  PatchTarget(i, j) + 1, m_dGeneralRate[i][j]);
                    line(buf);
                }
        } else {
            line(std::string("General model kinetic parameters") + hidden);
        }
        if (Shown(PATCH_SHOW_GENERAL_STATES)) {
            for (int i = 0; i < kPatchStates; ++i) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "State %d = %s\n", i + 1,
                              m_nOpen[i] == 1 ? "Open" : "Shut");
                line(buf);
            }
        } else {
            line(std::string("General model state parameters") + hidden);
        }
    } catch (const std::bad_alloc&) {
    }
}
