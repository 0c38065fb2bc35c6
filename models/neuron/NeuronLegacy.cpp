// The reader of the nerve-cell parameter files of the older 16-bit
// generation (.nrn, versions 2.0a and 3.0a). Nothing writes them. The whole
// file is read into scratch objects first: a refused banner, a bad channel
// record, a value outside the model's ranges or a file that ends early
// changes nothing of the model, the document or the Results view.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/AddIn.h"
#include "app/CheckedReader.h"
#include "app/SerializeHelpers.h"
#include "app/VoltarisDoc.h"
#include "models/neuron/NeuronData.h"
#include "platform/archive/Archive.h"
#include "scope/LegacySweepFile.h"

namespace {

// Loads an old nerve-cell file in two phases, so that the open model changes only once the reading
// has succeeded. ReadLegacyParameters hands a callback to OpenLegacySweepFile; the callback seeds
// a scratch model from the open one and lets ReadBody overwrite it in file order. Values with no
// place in the scratch model wait in NeuronExtras. CopyRead serves both directions, first open
// model to scratch, then scratch to open model. The file has no field names, so the order of the
// reads is the format itself: moving, adding or dropping one shifts everything after it.
const char* const kBanners[] = {"Voltaris for Windows: Neuron parameter file version 3.0a",
                                "Voltaris for Windows: Neuron parameter file version 2.0a"};
constexpr int kLegacyModule = 5;

// The ranges the forms and dialogs allow, which the engine relies on.
constexpr double kMinTimeStep = 0.0001, kMaxTimeStep = 50.0;
constexpr double kMinDuration = 0.001, kMaxDuration = 1e6;
constexpr int kMaxAxisSize = 10;

// What the file holds beside the model values and the sweep models' extras,
// kept until the whole file was read.
struct NeuronExtras {
    // Chosen from the banner and set before ReadBody runs, because it decides which items are
    // taken from the stream.
    bool v30 = false;
    // roll is read only from a 3.0a file; the 0 here is what a 2.0a file ends up with.
    int singleSweep = 0, freeRun = 0, roll = 0;
    BOOL caDependentRelease = TRUE;
    double caOutReference = 3e6, releaseFactor = 1.0;
    // Owned here until the commit, so a file refused halfway frees the channels already read.
    std::vector<std::unique_ptr<CChannel>> channels;
    std::unique_ptr<CAddInList> extraAddIns;
    LegacySweepExtras sweep;
};

// Item 41: the counted channel list. False when a channel's own banner is
// wrong (it has said so); the file is then refused.
bool ReadChannels(CArchive& ar, std::vector<std::unique_ptr<CChannel>>& out) {
    // A channel is at least its class tag and its banner's length.
    const uint32_t n = ar.ReadCount(4);
    // Declared outside the loop because the tag reader gets its address each time: what it notes
    // at one channel must carry over to the next.
    bool first = true;
    for (uint32_t c = 0; c < n; ++c) {
        SkipLegacyClassTag(ar, &first);
        auto ch = std::make_unique<CChannel>();
        if (!ch->ReadLegacy(ar)) return false;
        // Only a channel that was read completely joins the list.
        out.push_back(std::move(ch));
    }
    return true;
}

// Items 2 to 49 into `m` and `x`; false for a refused channel.
bool ReadBody(CArchive& ar, CNeuronData& m, NeuronExtras& x) {
    CheckedReader in(ar, "the old nerve-cell file's ");
    x.sweep.notesReadOnly = in.Flag();
    // Remembered from the start of the file, but used at the very end, where it tells whether a
    // picture follows the last annotations.
    x.sweep.picture = in.Word() != 0;
    in.Skip(2);
    m.m_dTimeStep = in.Range("time step", kMinTimeStep, kMaxTimeStep);
    m.m_nMethod = in.WordRange("integration method", NEURON_ADAPTIVE, NEURON_RUNGE_KUTTA);
    m.m_dMaxTimeStep = in.Range("maximum time step", 0.001, 100.0);
    m.m_dMaxDeltaActiv = in.Range("maximum activation change", 0.00001, 0.05);
    m.m_dMinDeltaActiv = in.Range("minimum activation change", 0.00000001, 0.01);
    m.m_dMaxDeltaMV = in.Range("maximum potential change", 0.0001, 100.0);
    m.m_dMinDeltaMV = in.Range("minimum potential change", 0.00001, 100.0);
    m.m_bUseLookupTable = in.Flag();
    in.Skip(2);
    for (int a = 0; a < kNeuronAxisCount; ++a) {
        // The old layout has one flag per axis, while the model keeps one per clamp mode, so both
        // modes get the same value.
        m.m_bAxisShown[0][a] = m.m_bAxisShown[1][a] = in.Flag();
        const int shown = in.Flag();
        const COLORREF colour = in.Colour();
        // The shown flag and colour are stored for each axis, but only the first
        // kNeuronFixedTraces entries have a trace to receive them. The others must still be read
        // to keep the stream in step.
        if (a < kNeuronFixedTraces) {
            m.m_bTraceShown[0][a] = m.m_bTraceShown[1][a] = shown;
            m.m_traceColour[a] = colour;
        }
        m.m_dAxisTop[a] = in.Finite("axis top");
        m.m_dAxisBottom[a] = in.Finite("axis bottom");
    }
    // The stimulus is never shown in voltage clamp.
    m.m_bAxisShown[NEURON_VOLTAGE_CLAMP][NEURON_AXIS_STIMULUS] = FALSE;
    for (COLORREF& c : m.m_palette)
        c = in.Colour();
    auto& r = m.m_dStoredRange;
    // The list is the file's order, and it is not regular: for ranges 0 and 1 mode 0 comes before
    // mode 1, but for range 2 mode 1 comes first. So values 9 and 10 go to r[1][2], and values 11
    // and 12 to r[0][2].
    for (double* v : {&r[0][0][0], &r[0][0][1], &r[1][0][0], &r[1][0][1], &r[0][1][0], &r[0][1][1],
                      &r[1][1][0], &r[1][1][1], &r[1][2][0], &r[1][2][1], &r[0][2][0], &r[0][2][1]})
        *v = in.Finite("stored axis range");
    m.m_dDuration = in.Range("sweep duration", kMinDuration, kMaxDuration);
    m.m_nClampMode = in.WordRange("clamp mode", NEURON_CURRENT_CLAMP, NEURON_VOLTAGE_CLAMP);
    m.m_dPulse1Amp = in.Range("pulse 1 amplitude", -1.0, 1.0);
    m.m_dPulse2Amp = in.Range("pulse 2 amplitude", -1.0, 1.0);
    m.m_dPulse1Dur = in.Range("pulse 1 duration", 0.0, 10000.0);
    m.m_dPulse2Dur = in.Range("pulse 2 duration", 0.0, 1000.0);
    m.m_dPulse1Ramp = in.Range("pulse 1 ramp", 0.0, 10000.0);
    m.m_dPulse2Ramp = in.Range("pulse 2 ramp", 0.0, 10000.0);
    m.m_dPulse1Delay = in.Range("pulse 1 delay", 0.0, 10000.0);
    m.m_dPulse2Delay = in.Range("pulse 2 delay", 0.0, 10000.0);
    m.m_dClamp1Dur = in.Range("clamp 1 duration", 0.0, 10000.0);
    m.m_dClamp1Pot = in.Range("clamp 1 potential", -200.0, 200.0);
    m.m_dHoldPot = in.Range("holding potential", -200.0, 200.0);
    m.m_dInterval = in.Range("interval", 0.0, 10000.0);
    m.m_dClamp2Pot = in.Range("clamp 2 potential", -200.0, 200.0);
    m.m_dClamp2Dur = in.Range("clamp 2 duration", 0.0, 10000.0);
    m.m_dHoldDur = in.Range("holding duration", 0.0, 10000.0);
    m.m_dClamp1Ramp = in.Range("clamp 1 ramp", 0.0, 10000.0);
    m.m_dClamp2Ramp = in.Range("clamp 2 ramp", 0.0, 10000.0);
    m.m_dLeakG = in.Range("leakage conductance", 0.0001, 1000.0);
    m.m_dLeakE = in.Range("leakage equilibrium potential", -200.0, 200.0);
    m.m_dCm = in.Range("membrane capacitance", 0.0001, 1000.0);
    m.m_dNoise = in.Range("noise", 0.0, 1000.0);
    m.m_dRestV = in.Range("initial resting potential", -200.0, 200.0);
    m.m_dCaOut = in.Range("external calcium", 1000.0, 1e9);
    m.m_dCaInInitial = in.Range("initial internal calcium", 0.00001, 5000.0);
    m.m_dCaInflow = in.Range("calcium inflow factor", 1e-7, 1.0);
    m.m_dCaInMin = in.Range("minimum internal calcium", 0.0001, 10000.0);
    m.m_dCaTau = in.Range("calcium time constant", 0.0001, 10000.0);
    // This word and the next are only kept here; the sweep mode also depends on the roll word,
    // which comes much later in a 3.0a file.
    x.singleSweep = in.Word();
    x.freeRun = in.Word();
    m.m_nTriggerMode = in.Word() ? 1 : 0;
    m.m_dTriggerLevel = in.Finite("trigger level");
    m.m_dTriggerDelay = in.Range("trigger delay", 0.0, 1000000.0);
    m.m_bCadmium = in.Flag();
    for (int d = 0; d < kNeuronDrugCount; ++d) {
        m.m_bDrugApplied[d] = in.Flag();
        // The strings are taken straight from the archive between checked reads; both work on the
        // same stream position, so the order of flag, name and blocks matters.
        m.m_strDrugName[d] = ar.ReadString();
        m.m_strDrugBlocks[d] = ar.ReadString();
    }
    // The sense is inverted: a stored 0 becomes 1, and any other word becomes 0.
    m.m_nStimulusDisplay = in.Word() == 0 ? 1 : 0;
    // Stops before the entry at index NEURON_SETUP_SIZE, which only a 3.0a file holds, further on.
    for (int i = 0; i < NEURON_SETUP_SIZE; ++i)
        m.m_bSetupShow[i] = in.Flag();
    m.m_nActiveChannelDisplay = in.WordRange("active-channel display", 0, 3);
    m.m_bShowClampRadios = in.Flag();
    m.m_bShowCurrentClamp = in.Flag();
    m.m_bShowVoltageClamp = in.Flag();
    m.m_bShow[NEURON_SHOW_CHANNEL_EXISTENCE] = in.Flag();
    m.m_bShow[NEURON_SHOW_CHANNEL_IDENTITY] = in.Flag();
    for (int f :
         {NEURON_SHOW_CHANNEL_PROPERTIES, NEURON_ALLOW_DIRECT_BLOCK, NEURON_ALLOW_ADD_DELETE,
          NEURON_SHOW_DRUG_IDENTITY, NEURON_SHOW_DRUG_PROPERTIES, NEURON_SHOW_PASSIVE,
          NEURON_SHOW_CALCIUM_PROPERTIES, NEURON_SHOW_EXTERNAL_CALCIUM})
        m.m_bShow[f] = in.Flag();
    m.m_bTraceLabelsAllowed = in.Flag();
    m.m_bShow[NEURON_TRACE_DISPLAY_EDITABLE] = in.Flag();
    for (BOOL& g : m.m_bTraceGroup)
        g = in.Flag();
    m.m_bShow[NEURON_SHOW_SYNAPSE_ACTIVITY] = in.Flag();
    m.m_bShow[NEURON_SHOW_SYNAPSE_PROPERTIES] = in.Flag();
    m.m_bShow[NEURON_ALLOW_QUANTAL_DISPLAY] = in.Flag();
    // Reading these two flags from a 2.0a file would swallow the values that follow; the scratch
    // model keeps the open model's settings instead.
    if (x.v30) {
        m.m_bAnnotationsAllowed = in.Flag();
        m.m_bDatumLinesAllowed = in.Flag();
    }
    // The three release settings are shared globals, not model members, so they wait in the extras
    // until the commit.
    x.caDependentRelease = in.Flag();
    x.caOutReference = in.Range("calcium reference", 1e-300, 1e300);
    x.releaseFactor = in.Finite("release factor");
    if (x.v30) {
        for (int a = 0; a < kNeuronAxisCount; ++a)
            m.m_nAxisSize[0][a] = m.m_nAxisSize[1][a] = in.WordRange("axis size", 1, kMaxAxisSize);
        m.m_dDiameter = in.Range("diameter", 0.1, 1000.0);
        const double step = in.Finite("increment step");
        // The value is stored as a float, whose largest value is about 3.4e38. A double such as
        // 1e39 is finite and passes the check above, but would not fit, so it is refused before
        // the conversion.
        if (std::fabs(step) > 3.0e38) in.Fail("increment step", "is too large");
        m.m_fCCIncStep = float(step);
        m.m_nCCIncParam =
            in.WordRange("current-clamp increment parameter", 0, kNeuronCurrentClampIncParams - 1);
        m.m_nVCIncParam =
            in.WordRange("voltage-clamp increment parameter", 0, kNeuronVoltageClampIncParams - 1);
        m.m_bShowDetails = in.Flag();
        m.m_bSetupShow[NEURON_SETUP_SIZE] = in.Flag();
        ReadLegacyPrintSettings(in, x.sweep);
        x.roll = in.Word();
    }
    // The first word that is set wins, in the order roll, single sweep, free run. With roll 0,
    // single 0 and free run 1 the mode is 1; with all three 0 it is 2. A 2.0a file can never give
    // 3.
    m.m_nSweepMode = x.roll ? 3 : x.singleSweep ? 0 : x.freeRun ? 1 : 2;

    if (!ReadChannels(ar, x.channels)) return false;
    for (CSynapse& s : m.m_synapses)
        s.Serialize(ar);
    // Vertical datum lines come before horizontal ones, and the add-ins separate the two sets of
    // annotations.
    x.sweep.resultsAnnotations = ReadLegacyAnnotations(ar);
    x.sweep.vertLines = ReadLegacyDatumLines(ar, true);
    x.sweep.horzLines = ReadLegacyDatumLines(ar, false);
    x.extraAddIns = ReadLegacyObjects(ar, &CAddIn::classInfo);
    x.sweep.setupAnnotations = ReadLegacyAnnotations(ar);
    if (x.sweep.picture) ReadLegacyPicture(ar, x.sweep);
    return true;
}

// Everything of the model data the old layout reaches, from the scratch copy
// into the open model; a 2.0a file leaves what it lacks as it was.
void CopyRead(const CNeuronData& s, CNeuronData& d, bool v30) {
    // Copies one array level, with the length taken from the source's type. Arrays cannot be
    // assigned, so those with more dimensions are passed row by row, as in the loops over mode and
    // range below.
    auto copy = [](const auto& from, auto& to) {
        std::copy(std::begin(from), std::end(from), std::begin(to));
    };
    d.m_dTimeStep = s.m_dTimeStep;
    d.m_nMethod = s.m_nMethod;
    d.m_dMaxTimeStep = s.m_dMaxTimeStep;
    d.m_dMaxDeltaActiv = s.m_dMaxDeltaActiv, d.m_dMinDeltaActiv = s.m_dMinDeltaActiv;
    d.m_dMaxDeltaMV = s.m_dMaxDeltaMV, d.m_dMinDeltaMV = s.m_dMinDeltaMV;
    d.m_bUseLookupTable = s.m_bUseLookupTable;
    for (int mode = 0; mode < 2; ++mode) {
        copy(s.m_bAxisShown[mode], d.m_bAxisShown[mode]);
        copy(s.m_bTraceShown[mode], d.m_bTraceShown[mode]);
        if (v30) copy(s.m_nAxisSize[mode], d.m_nAxisSize[mode]);
        for (int r = 0; r < 3; ++r)
            copy(s.m_dStoredRange[mode][r], d.m_dStoredRange[mode][r]);
    }
    copy(s.m_traceColour, d.m_traceColour);
    copy(s.m_dAxisTop, d.m_dAxisTop);
    copy(s.m_dAxisBottom, d.m_dAxisBottom);
    copy(s.m_palette, d.m_palette);
    d.m_dDuration = s.m_dDuration;
    d.m_nClampMode = s.m_nClampMode;
    d.m_dPulse1Amp = s.m_dPulse1Amp, d.m_dPulse2Amp = s.m_dPulse2Amp;
    d.m_dPulse1Dur = s.m_dPulse1Dur, d.m_dPulse2Dur = s.m_dPulse2Dur;
    d.m_dPulse1Ramp = s.m_dPulse1Ramp, d.m_dPulse2Ramp = s.m_dPulse2Ramp;
    d.m_dPulse1Delay = s.m_dPulse1Delay, d.m_dPulse2Delay = s.m_dPulse2Delay;
    d.m_dClamp1Dur = s.m_dClamp1Dur, d.m_dClamp1Pot = s.m_dClamp1Pot, d.m_dHoldPot = s.m_dHoldPot;
    d.m_dInterval = s.m_dInterval, d.m_dClamp2Pot = s.m_dClamp2Pot, d.m_dClamp2Dur = s.m_dClamp2Dur;
    d.m_dHoldDur = s.m_dHoldDur, d.m_dClamp1Ramp = s.m_dClamp1Ramp,
    d.m_dClamp2Ramp = s.m_dClamp2Ramp;
    d.m_dLeakG = s.m_dLeakG, d.m_dLeakE = s.m_dLeakE, d.m_dCm = s.m_dCm, d.m_dNoise = s.m_dNoise;
    d.m_dRestV = s.m_dRestV, d.m_dCaOut = s.m_dCaOut, d.m_dCaInInitial = s.m_dCaInInitial;
    d.m_dCaInflow = s.m_dCaInflow, d.m_dCaInMin = s.m_dCaInMin, d.m_dCaTau = s.m_dCaTau;
    d.m_nSweepMode = s.m_nSweepMode;
    d.m_nTriggerMode = s.m_nTriggerMode;
    d.m_dTriggerLevel = s.m_dTriggerLevel, d.m_dTriggerDelay = s.m_dTriggerDelay;
    d.m_bCadmium = s.m_bCadmium;
    copy(s.m_bDrugApplied, d.m_bDrugApplied);
    copy(s.m_strDrugName, d.m_strDrugName);
    copy(s.m_strDrugBlocks, d.m_strDrugBlocks);
    d.m_nStimulusDisplay = s.m_nStimulusDisplay;
    for (int i = 0; i < NEURON_SETUP_SIZE; ++i)
        d.m_bSetupShow[i] = s.m_bSetupShow[i];
    d.m_nActiveChannelDisplay = s.m_nActiveChannelDisplay;
    d.m_bShowClampRadios = s.m_bShowClampRadios;
    d.m_bShowCurrentClamp = s.m_bShowCurrentClamp;
    d.m_bShowVoltageClamp = s.m_bShowVoltageClamp;
    // The whole array is copied, including any slot ReadBody does not fill; such a slot holds the
    // open model's own value only because the scratch model was seeded from it.
    copy(s.m_bShow, d.m_bShow);
    copy(s.m_bTraceGroup, d.m_bTraceGroup);
    d.m_bTraceLabelsAllowed = s.m_bTraceLabelsAllowed;
    for (int k = 0; k < kNeuronSynapseCount; ++k)
        d.m_synapses[k] = s.m_synapses[k];
    // The 3.0a fields end the function. For a 2.0a file the scratch model still holds the seeded
    // values here, so a new field missing from that version belongs below this line.
    if (!v30) return;
    d.m_bAnnotationsAllowed = s.m_bAnnotationsAllowed;
    d.m_bDatumLinesAllowed = s.m_bDatumLinesAllowed;
    d.m_dDiameter = s.m_dDiameter;
    d.m_fCCIncStep = s.m_fCCIncStep;
    d.m_nCCIncParam = s.m_nCCIncParam, d.m_nVCIncParam = s.m_nVCIncParam;
    d.m_bShowDetails = s.m_bShowDetails;
    d.m_bSetupShow[NEURON_SETUP_SIZE] = s.m_bSetupShow[NEURON_SETUP_SIZE];
}

} // namespace

// Everything that can refuse the file happens inside the callback; the statements after the call
// only commit the result. Keep new reads in the callback and new changes to the model after it.
void CNeuronData::ReadLegacyParameters(CArchive& ar) {
    // Declared outside the callback because the commit needs it afterwards; it is null until the
    // callback has run.
    std::unique_ptr<CNeuronData> scratch;
    NeuronExtras extras;
    // The version is the position in kBanners: 0 is 3.0a and 1 is 2.0a, so reordering the banners
    // would swap the two layouts.
    const auto read = [&](int version) {
        // A fresh model sets the shared release settings: keep them.
        const BOOL caDependent = g_bCaDependentRelease;
        const double caReference = g_dCaOutReference, releaseFactor = g_dReleaseFactor;
        scratch = std::make_unique<CNeuronData>();
        // Put back before the reading starts, so that a file refused later leaves the open model's
        // release settings as they were.
        g_bCaDependentRelease = caDependent, g_dCaOutReference = caReference,
        g_dReleaseFactor = releaseFactor;
        extras.v30 = version == 0;
        // What a 2.0a file lacks comes from the open model.
        CopyRead(*this, *scratch, true);
        return ReadBody(ar, *scratch, extras);
    };
    if (!OpenLegacySweepFile(*this, ar, kLegacyModule, kBanners, LegacyBannerShown::AsVersion,
                             read))
        return;

    // The whole file was read: now the model, the document and the views change.
    CopyRead(*scratch, *this, extras.v30);
    DeleteAddIns();
    // The move destroys the model's previous channels, so no engine run on this model may still be
    // in progress here.
    m_channels = std::move(extras.channels);
    m_pExtraAddIns = std::move(extras.extraAddIns);
    // Set only now, since making the scratch model also writes these globals.
    g_bCaDependentRelease = extras.caDependentRelease;
    g_dCaOutReference = extras.caOutReference;
    g_dReleaseFactor = extras.releaseFactor;
    // Comes last, when the model already holds its new values and channels; it receives the notes
    // flag, annotations, datum lines, print settings and picture gathered in the sweep extras.
    FinishLegacySweepRead(*this, ar, MODEL_NEURON, extras.sweep);
}
