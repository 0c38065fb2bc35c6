/*
 * Derives the electrical constants of the passive cable, prints the model's settings as text lines
 * and stores or loads them as one document block. ComputeCableConstants has the formulas;
 * CalcDerived copies three of its results into the members, and the run engine calls it as well
 * for its values in cm. The derived members are stored and read back like the others, not
 * recomputed, so CalcDerived has to follow a change of a specific parameter. Serialize must write
 * and read the same sequence of fields, with the base class block near its end.
 */
#include "models/cable/CableData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <new>

#include "app/CheckedReader.h"
#include "app/SerializeHelpers.h"
#include "app/VoltarisDoc.h"
#include "platform/archive/Archive.h"

DEFINE_SERIAL(CCableData, CScopeData, 1)

const COLORREF CCableData::kDefaultTraceColour[kCableTraceCount] = {
    RGB(128, 128, 0), RGB(255, 0, 0), RGB(0, 0, 255),
    RGB(0, 255, 255), RGB(0, 255, 0), RGB(255, 0, 255)};

namespace {
constexpr double kPi = 3.14159265359;

// The format must hold exactly one conversion, for a double. The largest double takes 317
// characters as %lf with its sign, so the labels used here fit in the buffer with it.
void AppendLine(std::vector<std::string>* pLines, const char* format, double value) {
    char buf[400];
    std::snprintf(buf, sizeof buf, format, value);
    pLines->push_back(buf);
}
} // namespace

CableConstants ComputeCableConstants(double dDiameter, double dRi, double dCm, double dRm) {
    CableConstants c;
    // Half of 1e-4 cm per um gives the radius in cm. The default parameters (20 um, 0.1 kOhm.cm, 1
    // uF/cm2, 10 kOhm.cm2) give r = 0.001, ra about 3.18e7, rm about 1.59e6, a space constant of
    // 2.24 mm, an input resistance of 3.56 MOhm and a time constant of 10 ms.
    const double r = dDiameter * 5e-5; // cm
    // Diameter and resistivity must be above 0, since both end up in a divisor; their CableLimits
    // ranges start above 0.
    c.ra = dRi * 1000.0 / (kPi * r * r);
    c.rm = dRm * 1000.0 / (2.0 * kPi * r);
    c.lambdaCm = std::sqrt(c.rm / c.ra);
    // The cable runs both ways from the injection site.
    c.inputResistance = 0.5 * std::sqrt(c.rm * c.ra) * 1e-6;
    // The factors take uF to F, kOhm to Ohm and s to ms. The diameter has no part in it.
    c.timeConstant = dCm * 1e-6 * (dRm * 1000.0) * 1000.0;
    c.spaceConstant = 10.0 * c.lambdaCm;
    return c;
}

// Sets what has no initializer in the class. The derived constants stay 0 until CalcDerived runs,
// which must happen before a run, as CCableEngine::Step divides by two of them.
CCableData::CCableData() {
    m_dDuration = 30.0;
    std::copy(std::begin(kDefaultTraceColour), std::end(kDefaultTraceColour), m_traceColour);
    std::fill(std::begin(m_bShow), std::end(m_bShow), 1);
}

CCableData::~CCableData() = default;

void CCableData::CalcDerived() {
    const CableConstants c = ComputeCableConstants(m_dDiameter, m_dRi, m_dCm, m_dRm);
    m_dInputResistance = c.inputResistance;
    m_dSpaceConstant = c.spaceConstant;
    m_dTimeConstant = c.timeConstant;
}

// A trace needs both its own flag and that of its axis: hiding the voltage axis hides traces 1 to
// 5 together. A number outside the traces answers FALSE.
BOOL CCableData::IsTraceDisplayed(int nTrace) const {
    if (nTrace < 0 || nTrace >= kCableTraceCount) return FALSE;
    return m_bTraceShown[nTrace] && m_bAxisShown[TraceAxis(nTrace)] ? TRUE : FALSE;
}

// The stimulus lines are added whatever the flags say; the other values appear only if their show
// flag is set. A null list is ignored.
void CCableData::GetParameterSummary(std::vector<std::string>* pLines) {
    if (!pLines) return;
    const auto line = [pLines](const char* text) { pLines->push_back(text); };
    const auto number = [pLines](const char* format, double v) { AppendLine(pLines, format, v); };
    // Running out of memory keeps the lines made so far.
    try {
        line("\n");
        line("Stimulus conditions:\n");
        number("1st stimulus amplitude = %lf\n", m_dAmplitude[0]);
        number("2nd stimulus amplitude = %lf\n", m_dAmplitude[1]);
        number("1st stimulus duration = %lf\n", m_dPulseDuration[0]);
        number("2nd stimulus duration = %lf\n", m_dPulseDuration[1]);
        number("1st stimulus delay = %lf\n", m_dDelay[0]);
        number("2nd stimulus delay = %lf\n", m_dDelay[1]);
        line("\n");
        line("Specific axon characteristics:\n");
        if (m_bShow[CABLE_SHOW_DIAMETER]) number("Axon diameter = %lf\n", m_dDiameter);
        if (m_bShow[CABLE_SHOW_RI]) number("Axoplasmic resistivity = %lf\n", m_dRi);
        if (m_bShow[CABLE_SHOW_RM]) number("Membrane resistance = %lf\n", m_dRm);
        if (m_bShow[CABLE_SHOW_CM]) number("Membrane capacitance = %lf\n", m_dCm);
        line("\n");
        line("Derived axon characteristics:\n");
        if (m_bShow[CABLE_SHOW_INPUT_RESISTANCE])
            number("Input resistance = %lf\n", m_dInputResistance);
        if (m_bShow[CABLE_SHOW_SPACE_CONSTANT])
            number("Space (lenght) constant = %lf\n", m_dSpaceConstant);
        if (m_bShow[CABLE_SHOW_TIME_CONSTANT]) number("Time constant = %lf\n", m_dTimeConstant);
        line("\n");
    } catch (const std::bad_alloc&) {
    }
}

void CCableData::Serialize(CArchive& ar) {
    SerializeReserved(ar, 1234);
    if (ar.IsStoring()) {
        // This is the stored order, which differs from the declaration order: the display length
        // comes before the amplitudes. The reading half below has to follow it value by value.
        for (double v : {m_dDiameter, m_dRi, m_dCm, m_dRm, m_dInputResistance, m_dSpaceConstant,
                         m_dTimeConstant, m_dDisplayLength, m_dAmplitude[0], m_dAmplitude[1],
                         m_dDelay[0], m_dDelay[1], m_dPulseDuration[0], m_dPulseDuration[1]})
            ar.WriteDouble(v);
        ar.WriteLong(m_nStepsPerSweep);
        ar.WriteDWord(uint32_t(m_bMarkPeak));
        ar.WriteLong(m_nDisplayMode);
        for (double d : m_dElectrode)
            ar.WriteDouble(d);
        for (int a = 0; a < kCableAxisCount; ++a) {
            ar.WriteDWord(uint32_t(m_bAxisShown[a]));
            ar.WriteLong(m_nAxisSize[a]);
            ar.WriteDouble(m_dAxisTop[a]);
            ar.WriteDouble(m_dAxisBottom[a]);
        }
        for (int t = 0; t < kCableTraceCount; ++t) {
            ar.WriteDWord(uint32_t(m_bTraceShown[t]));
            ar.WriteDWord(m_traceColour[t]);
        }
        for (BOOL f : m_bShow)
            ar.WriteDWord(uint32_t(f));
        SerializeReserved(ar, 1234);
        CScopeData::Serialize(ar);
        SerializeReserved(ar, 1234);
        return;
    }

    using namespace CableLimits;
    CheckedReader in(ar, "the cable ");
    const auto range = [&in](const char* field, CableRange r) {
        return in.Range(field, r.lo, r.hi);
    };
    // The derived values have no range of their own but must be above 0, because the run divides
    // by the space and time constants.
    const auto positive = [&in](const char* field) {
        const double v = in.Finite(field);
        if (!(v > 0.0)) in.Fail(field, "is not a positive number");
        return v;
    };
    m_dDiameter = range("diameter", kDiameter);
    m_dRi = range("axoplasmic resistivity", kRi);
    m_dCm = range("membrane capacitance", kCm);
    m_dRm = range("membrane resistance", kRm);
    m_dInputResistance = positive("input resistance");
    m_dSpaceConstant = positive("space constant");
    m_dTimeConstant = positive("time constant");
    m_dDisplayLength = range("display length", kDisplayLength);
    m_dAmplitude[0] = range("1st stimulus amplitude", kAmplitude);
    m_dAmplitude[1] = range("2nd stimulus amplitude", kAmplitude);
    m_dDelay[0] = range("1st stimulus delay", kDelay);
    m_dDelay[1] = range("2nd stimulus delay", kDelay);
    m_dPulseDuration[0] = range("1st stimulus duration", kDuration);
    m_dPulseDuration[1] = range("2nd stimulus duration", kDuration);
    m_nStepsPerSweep = in.Int("display resolution", kMinSteps, kMaxSteps);
    m_bMarkPeak = in.Bool();
    m_nDisplayMode = in.Int("display mode", CABLE_MODE_TIME, CABLE_MODE_DISTANCE);
    for (double& d : m_dElectrode)
        d = range("electrode distance", kElectrode);
    for (int a = 0; a < kCableAxisCount; ++a) {
        m_bAxisShown[a] = in.Bool();
        m_nAxisSize[a] = in.Int("axis size", 1, kMaxAxisSize);
        // Tops are at least 0 and bottoms at most 0, so an accepted axis is never upside down,
        // though both ends may be 0.
        m_dAxisTop[a] = range("axis top", kAxisTop[a]);
        m_dAxisBottom[a] = range("axis bottom", kAxisBottom[a]);
    }
    for (int t = 0; t < kCableTraceCount; ++t) {
        m_bTraceShown[t] = in.Bool();
        m_traceColour[t] = in.Colour();
    }
    for (BOOL& f : m_bShow)
        f = in.Bool();
    SerializeReserved(ar, 1234);
    CScopeData::Serialize(ar);
    // The duration and the slow-down factor belong to the base class, so they can be checked only
    // after its block has been read.
    in.Within("sweep duration", m_dDuration, kSweep.lo, kSweep.hi);
    in.Within("slow-down factor", m_nSlowDown, 0, kMaxSlowDown);
    SerializeReserved(ar, 1234);
}
