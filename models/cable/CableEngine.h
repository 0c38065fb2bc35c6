#pragma once
// The passive cable's response: an infinite cable with current injected at
// distance 0, seen by five electrodes. The voltage at an electrode is the
// superposition, over every pulse edge, of the cable's closed-form response
// to a current step, which is tabulated once per time step and electrode and
// reused for every edge by index arithmetic. No window system: the Results
// view calls Begin, Step and End and draws and writes what the accessors give.
//
// A run: Begin(data) fixes ra, the space constant in cm, the time step, the
// pulse steps and allocates the tables; each Step(data) that returns true
// gives the values at Time(); Step returns false, computing nothing, once
// the time passes the sweep duration or the tables are full. The time and
// space constants, the distances, the amplitudes and the trace switches are
// read from the data at every step. Step allocates nothing.

#include <cstdint>
#include <vector>

#include "models/cable/CableData.h"
#include "scope/ResultsFile.h"

class CCableEngine {
public:
    static constexpr int kTraceCount = kCableTraceCount;
    static constexpr int kMaxExtraEdges = 100;
    static constexpr double kStartTime = 0.0001; // ms: T is small but never 0
    static constexpr int32_t kHiddenTraceCode = 5;
    static constexpr const char* kBinaryTitle = "Voltaris: Cable module file";
    static constexpr const char* kTextTitles[kTraceCount] = {"Stim (nA)", "V1 (mV)", "V2 (mV)",
                                                             "V3 (mV)",   "V4 (mV)", "V5 (mV)"};

    struct Edge {
        int32_t step = 0;
        double amplitude = 0.0; // nA
    };

    // mV per nA at X space constants and T time constants after a unit
    // current step, with the run's ra and space constant. e^X (1 - Erf(a + s))
    // is taken as e^(X - Q), so that a far electrode gives 0, not inf x 0.
    double StepResponse(double X, double T) const;

    void Begin(const CCableData& data);
    bool Step(const CCableData& data);
    void End();
    bool IsRunning() const { return m_bRunning; }

    // The Pulse buttons: a pulse of pulse n's (0 or 1) amplitude and
    // duration as they are now, starting at the current step. False, adding
    // nothing, when no run is under way or the edge table is full.
    bool AddPulse(const CCableData& data, int n);

    // The six latest values: the stimulus (nA) and the five potentials (mV
    // from rest); a trace hidden at a step keeps its last value.
    const double* Values() const { return m_values; }
    double Value(int nTrace) const { return m_values[nTrace]; }
    // The time of the latest values (ms), and that of the next step.
    double Time() const { return m_dLastTime; }
    double NextTime() const { return m_dTime; }
    double TimeStep() const { return m_dDt; }
    int StepCount() const { return m_nStep; }
    int TableSize() const { return m_nTableSize; }
    int PulseStart(int n) const { return m_nPulseStart[n]; }
    int PulseEnd(int n) const { return m_nPulseEnd[n]; }
    int ExtraEdgeCount() const { return m_nEdges; }
    const Edge& ExtraEdge(int i) const { return m_edges[i]; }
    double Ra() const { return m_dRa; }
    double LambdaCm() const { return m_dLambdaCm; }
    // Response table of electrode e (0 to 4), TableSize() entries.
    const double* Table(int e) const { return m_tables[size_t(e)].data(); }

    // Results files. The text columns are the traces shown at Begin.
    int ColumnCount() const { return m_nColumns; }
    int ColumnTrace(int nColumn) const { return m_columns[nColumn]; }
    int GetTextRow(double* pValues) const;
    // Binary row: all six values, 0.0 for a trace not shown now.
    void GetBinaryRow(const CCableData& data, double* pValues) const;
    const SweepTraceRecord* BinaryRecords() const { return m_records; }

private:
    double m_dRa = 0.0, m_dLambdaCm = 0.0, m_dFactor = 0.0;
    double m_dDt = 0.0;
    double m_dTime = kStartTime, m_dLastTime = kStartTime;
    int m_nStep = 0;
    int m_nTableSize = 0;
    bool m_bRunning = false;
    int m_nPulseStart[2] = {}, m_nPulseEnd[2] = {};
    Edge m_edges[kMaxExtraEdges];
    int m_nEdges = 0;
    std::vector<double> m_tables[kCableElectrodeCount];
    // e^-X of each electrode, kept while its X stays the same.
    double m_dX[kCableElectrodeCount] = {};
    double m_dExpMinusX[kCableElectrodeCount] = {};
    double m_values[kTraceCount] = {};

    int m_nColumns = 0;
    int m_columns[kTraceCount] = {};
    SweepTraceRecord m_records[kTraceCount];
};
