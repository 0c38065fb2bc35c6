/*
 * Computes the Nernst potentials and the resting potential from ion concentrations, permeabilities
 * and temperature, and stores, reloads and lists those inputs. Recalculate turns the input fields
 * into the result fields; Calculate does the same and then refreshes the views. CalcVmWith
 * evaluates the voltage for one substituted concentration without touching the object, and
 * ComputeCurve calls it point by point. Loading ends in Recalculate, so the results always follow
 * from the values just read.
 */
#include "models/goldman/GoldmanData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <new>

#include "app/CheckedReader.h"
#include "app/Password.h"
#include "app/SerializeHelpers.h"
#include "app/VoltarisDoc.h"
#include "platform/archive/Archive.h"

DEFINE_SERIAL(CGoldmanData, CVoltarisData, 1)

namespace {
constexpr double kZeroCelsius = 273.16;
constexpr double kRTOverFPerKelvin = 0.08618366500829187; // mV per kelvin

double RTOverFAt(double temperature) {
    return (temperature + kZeroCelsius) * kRTOverFPerKelvin;
}
} // namespace

// The flag array has no initializer in the class, so it is filled here; a new model shows
// everything.
CGoldmanData::CGoldmanData() {
    std::fill(std::begin(m_bShow), std::end(m_bShow), 1);
}

CGoldmanData::~CGoldmanData() = default;

double CGoldmanData::RTOverF() const {
    return RTOverFAt(m_dTemperature);
}

// Needs positive concentrations and a positive K permeability: these keep each ratio and logarithm
// finite even when Na and Cl are both left out and their permeabilities count as 0.
void CGoldmanData::Recalculate() {
    const double pCl = m_bIncludeCl ? m_dPCl : 0.0;
    const double pNa = m_bIncludeNa ? m_dPNa : 0.0;
    const double rtf = RTOverF();
    // With the default values RT/F is about 25.27 mV at 20 degrees, so 440 outside and 50 inside
    // give about +55 mV.
    m_dENa = rtf * std::log(m_dNaOut / m_dNaIn);
    m_dEK = rtf * std::log(m_dKOut / m_dKIn);
    const double n = pNa * m_dNaOut + m_dKOut * m_dPK;
    const double d = pNa * m_dNaIn + m_dPK * m_dKIn;
    // Passive chloride sits at its own equilibrium, so Vm comes from Na and K alone and internal
    // chloride follows from Vm. With the defaults n = 37.6 and d = 402, so Vm is about -59.9 mV
    // and internal Cl becomes 560 * 37.6 / 402, about 52.4. This overwrites the value entered
    // before.
    if (m_nClMode == GOLDMAN_CL_PASSIVE) {
        m_dVm = rtf * std::log(n / d);
        m_dECl = m_dVm;
        m_dClIn = m_dClOut * std::exp(m_dVm / rtf);
    } else {
        // Chloride is an anion, so its inside concentration joins the outside cations, and the
        // ratio in its Nernst potential is inverted too: 75 inside and 560 outside give about
        // -50.8 mV.
        m_dVm = rtf * std::log((pCl * m_dClIn + n) / (pCl * m_dClOut + d));
        m_dECl = rtf * std::log(m_dClIn / m_dClOut);
    }
}

void CGoldmanData::Calculate() {
    Recalculate();
    if (m_pDoc) m_pDoc->UpdateAllViews(nullptr, HINT_REFRESH);
}

// An index outside the six ions replaces nothing and yields the voltage for the current
// concentrations. In the passive mode, varying either chloride concentration leaves the result
// unchanged, since its weight is 0.
double CGoldmanData::CalcVmWith(double value, int which) const {
    double conc[GOLDMAN_ION_COUNT] = {m_dKOut, m_dKIn, m_dNaOut, m_dNaIn, m_dClOut, m_dClIn};
    if (which >= 0 && which < GOLDMAN_ION_COUNT) conc[which] = value;
    // Passive chloride is at equilibrium: it carries no net current.
    const double pCl = m_bIncludeCl && m_nClMode == GOLDMAN_CL_REGULATED ? m_dPCl : 0.0;
    const double pNa = m_bIncludeNa ? m_dPNa : 0.0;
    const double n =
        pNa * conc[GOLDMAN_NA_OUT] + pCl * conc[GOLDMAN_CL_IN] + conc[GOLDMAN_K_OUT] * m_dPK;
    const double d =
        pNa * conc[GOLDMAN_NA_IN] + pCl * conc[GOLDMAN_CL_OUT] + conc[GOLDMAN_K_IN] * m_dPK;
    return RTOverF() * std::log(n / d);
}

// Both arrays need room for kGoldmanCurveCapacity points, the bound of the loop.
int CGoldmanData::ComputeCurve(int which, double* x, double* y) const {
    int i = 0;
    double c = 0.1;
    do {
        x[i] = c;
        y[i] = CalcVmWith(c, which);
        c *= 1.25;
        ++i;
    } while (c < 1000.0 && i < kGoldmanCurveCapacity);
    // The last point computed is moved to the end of the range rather than a new one added: the
    // 42nd lies at about 940 and becomes 1000, so the count stays 42.
    x[i - 1] = 1000.0;
    y[i - 1] = CalcVmWith(1000.0, which);
    return i;
}

void CGoldmanData::HideShowParameters() {
    // The password comes before the dialog, and a cancelled dialog returns before the document is
    // marked as modified.
    if (!m_pDoc || !CheckConfigurationPassword(*m_pDoc)) return;
    if (!RunHideShowGoldmanDialog(*this)) return;
    m_pDoc->SetModifiedFlag();
    m_pDoc->UpdateAllViews(nullptr, HINT_REFRESH);
}

void CGoldmanData::GetParameterSummary(std::vector<std::string>* pLines) {
    if (!pLines) return;
    const auto line = [pLines](const char* text) { pLines->push_back(text); };
    const auto number = [pLines](const char* format, double v) {
        // Large enough for the longest finite double, which %lf prints with 309 digits before the
        // point.
        char buf[400];
        std::snprintf(buf, sizeof buf, format, v);
        pLines->push_back(buf);
    };
    // Running out of memory keeps the lines made so far.
    try {
        number("\nTemperature = %lf\n", m_dTemperature);
        line("\n");
        line("Ion concentrations:\n");
        number("Internal Na = %lf\n", m_dNaIn);
        number("External Na = %lf\n", m_dNaOut);
        number("Internal K = %lf\n", m_dKIn);
        number("External K = %lf\n", m_dKOut);
        number("Internal Cl = %lf\n", m_dClIn);
        number("External Cl = %lf\n", m_dClOut);
        line("\n");
        line("Ion permeabilities:\n");
        number("Na = %lf\n", m_dPNa);
        number("K = %lf\n", m_dPK);
        number("Cl = %lf\n", m_dPCl);
        line(m_nClMode == GOLDMAN_CL_PASSIVE ? "Chloride distribution: Passive\n"
                                             : "Chloride distribution: Active\n");
        line("\n");
    } catch (const std::bad_alloc&) {
    }
}

// Both directions must keep the same field order. E(Na) is the only computed potential in the
// block; it is written to fill its place and skipped on reading.
void CGoldmanData::Serialize(CArchive& ar) {
    SerializeReserved(ar, 1234);
    if (ar.IsStoring()) {
        // The block has no place for them; the save goes ahead without them.
        if (m_pAnnotations && m_pAnnotations->GetSize() > 0) GoldmanAnnotationsNotSaved();
        ar.WriteDWord(uint32_t(m_nClMode));
        for (double v : {m_dClIn, m_dClOut, m_dPCl, m_dKIn, m_dKOut, m_dPK, m_dENa, m_dNaIn,
                         m_dNaOut, m_dPNa, m_dTemperature})
            ar.WriteDouble(v);
        for (BOOL b : {m_bIncludeNa, m_bIncludeCl, m_bShowTemperatureGroup, m_bShowMark})
            ar.WriteDWord(uint32_t(b));
        for (BOOL b : m_bShow)
            ar.WriteDWord(uint32_t(b));
        ar.WriteDWord(uint32_t(m_nGraphedIon));
        SerializeReserved(ar, 1234);
        return;
    }

    // Every concentration goes into a logarithm and the graphed ion indexes
    // the six concentrations: each must lie in the range the forms keep.
    CheckedReader in(ar, "the Goldman ");
    m_nClMode = int(in.DWordRange("chloride mode", GOLDMAN_CL_REGULATED, GOLDMAN_CL_PASSIVE));
    // No upper or 1 mM lower limit here, because a passive model may have stored a computed value
    // such as 0.09; it must still be above 0 for the logarithm.
    m_dClIn = in.Finite("internal Cl concentration");
    if (!(m_dClIn > 0.0)) in.Fail("internal Cl concentration", "is not above 0");
    m_dClOut = in.Range("external Cl concentration", kGoldmanMinConc, kGoldmanMaxConc);
    m_dPCl = in.Range("Cl permeability", 0.0, kGoldmanMaxPerm);
    m_dKIn = in.Range("internal K concentration", kGoldmanMinConc, kGoldmanMaxConc);
    m_dKOut = in.Range("external K concentration", kGoldmanMinConc, kGoldmanMaxConc);
    m_dPK = in.Range("K permeability", kGoldmanMinPK, kGoldmanMaxPerm);
    (void)ar.ReadDouble(); // E(Na), recalculated below
    m_dNaIn = in.Range("internal Na concentration", kGoldmanMinConc, kGoldmanMaxConc);
    m_dNaOut = in.Range("external Na concentration", kGoldmanMinConc, kGoldmanMaxConc);
    m_dPNa = in.Range("Na permeability", 0.0, kGoldmanMaxPerm);
    m_dTemperature = in.Range("temperature", 0.0, kGoldmanMaxTemperature);
    m_bIncludeNa = in.Bool();
    m_bIncludeCl = in.Bool();
    m_bShowTemperatureGroup = in.Bool();
    m_bShowMark = in.Bool();
    for (BOOL& b : m_bShow)
        b = in.Bool();
    m_nGraphedIon = in.DWordRange("graphed ion", 0, GOLDMAN_ION_COUNT - 1);
    SerializeReserved(ar, 1234);
    // Runs after all inputs are in, as it needs the chloride mode, the include flags and the
    // temperature together.
    Recalculate();
}
