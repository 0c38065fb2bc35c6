#pragma once
// The parameter-increment group of the Hodgkin-Huxley and nerve-cell
// Results forms: a list of the stimulus parameters (current clamp) and one
// of the voltage-clamp parameters, one shown at a time by the clamp mode,
// each with its step edit, and "Inc", which adds the step to the chosen
// parameter as the Setup view shows it. The choices and steps live in the
// model data (m_nCCIncParam, m_nVCIncParam, m_fCCIncStep, m_fVCIncStep);
// each model gives its table of parameters.

#include <QObject>
#include <QRect>
#include <array>
#include <functional>
#include <optional>
#include <span>

#include "platform/core/ReentryGuard.h"

class CDataExchange;
class CScopeView;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Controls of the group.
constexpr int IDC_INC = 1074;
constexpr int IDC_INC_STEP_LABEL = 1075;
constexpr int IDC_INC_GROUP = 1077;
constexpr int IDC_INC_STIM_PARAM = 1079;
constexpr int IDC_INC_CLAMP_PARAM = 1081;
constexpr int IDC_INC_STIM_STEP = 1390;
constexpr int IDC_INC_CLAMP_STEP = 1389;

// A parameter the increment changes.
template <class Data> struct IncrementParam {
    const char* label; // its entry in the list
    double Data::*member;
    double lo, hi;      // the Setup form's range, as it shows the value
    double scale = 1.0; // shown = stored x scale
};

// The voltage-clamp protocol as the Setup forms of both clamp models accept
// it: the holding and clamp potentials (mV), the durations, ramps and the
// interval (ms).
namespace ClampRange {
constexpr double kPotLo = -200, kPotHi = 200;
constexpr double kTimeLo = 0, kTimeHi = 10000;
} // namespace ClampRange

// The increment list of the voltage-clamp parameters, the same for both
// clamp models: the model's members in the list's order (hold pot, hold dur,
// clamp 1 pot, dur and ramp, clamp 2 pot, dur and ramp, interval).
constexpr int kVoltageClampIncCount = 9;
template <class Data>
constexpr std::array<IncrementParam<Data>, kVoltageClampIncCount>
VoltageClampIncrements(const std::array<double Data::*, kVoltageClampIncCount>& members) {
    constexpr const char* kLabels[kVoltageClampIncCount] = {
        "Hold pot",    "Hold dur",    "Clamp 1 pot", "Clamp 1 dur", "Ramp 1 dur",
        "Clamp 2 pot", "Clamp 2 dur", "Ramp 2 dur",  "Interval"};
    std::array<IncrementParam<Data>, kVoltageClampIncCount> table{};
    for (int i = 0; i < kVoltageClampIncCount; ++i) {
        const bool potential = i == 0 || i == 2 || i == 5;
        table[i] = {kLabels[i], members[i], potential ? ClampRange::kPotLo : ClampRange::kTimeLo,
                    potential ? ClampRange::kPotHi : ClampRange::kTimeHi};
    }
    return table;
}

class CIncrementTool : public QObject {
public:
    // Where the controls go, in dialog units.
    struct Layout {
        QRect group, inc, stepLabel, list, step;
        bool redSteps = false; // the step edits red on light yellow
    };
    enum { kCurrentClamp = 0, kVoltageClamp = 1 };

    QGroupBox* Group() const { return m_pGroup; }
    // The group for the clamp mode, or nothing of it.
    void Show(bool shown, bool voltageClamp);
    // Inc only in run states 0 and 3.
    void UpdateIncButton();
    // The lists and step edits; the last of a form's exchange, so that what
    // it reads counts only with the rest of the form.
    void DoDataExchange(CDataExchange* pDX);

    // The form's copies of the model data's choices, by clamp mode.
    int m_nParam[2] = {0, 2};
    float m_fStep[2] = {10.0f, 10.0f};

protected:
    CIncrementTool(CScopeView* pView, const Layout& layout, bool& bExchanging);
    void AddParam(int list, const char* label);
    // The step edit's number, refused beyond a float; false after the message.
    bool TypedStep(int list, float* pValue);
    // The chosen entry's shown value plus the step, or nothing after the
    // message when that leaves the Setup form's range.
    std::optional<double> Stepped(int list, double shown, float step, double lo, double hi) const;
    int ListIndex(int list) const;
    bool IncrementAllowed() const;
    // The document modified and the Setup view told of the new protocol.
    void Changed(long hint);

    virtual void OnIncrement() = 0;
    virtual void OnSelChange(int list) = 0;
    virtual void OnStepLeft(int list) = 0;

    CScopeView* m_pView;
    bool& m_bExchanging; // shared with the form's other fields

private:
    QGroupBox* m_pGroup = nullptr;
    QPushButton* m_pInc = nullptr;
    QLabel* m_pStepLabel = nullptr;
    QComboBox* m_pList[2] = {};
    QLineEdit* m_pStep[2] = {};
};

template <class Data> class CIncrementToolFor : public CIncrementTool {
public:
    using Param = IncrementParam<Data>;
    struct Model {
        std::function<Data*()> data;
        std::function<bool(const Data&)> voltageClamp;
        std::span<const Param> stimulus, clamp;
        long protocolHint; // tells the Setup view to show the protocol again
    };

    CIncrementToolFor(CScopeView* pView, const Layout& layout, bool& bExchanging, Model model)
        : CIncrementTool(pView, layout, bExchanging), m_model(std::move(model)) {
        for (const Param& p : m_model.stimulus)
            AddParam(kCurrentClamp, p.label);
        for (const Param& p : m_model.clamp)
            AddParam(kVoltageClamp, p.label);
    }

    void LoadFrom(const Data& d) {
        m_nParam[kCurrentClamp] = d.m_nCCIncParam;
        m_nParam[kVoltageClamp] = d.m_nVCIncParam;
        m_fStep[kCurrentClamp] = d.m_fCCIncStep;
        m_fStep[kVoltageClamp] = d.m_fVCIncStep;
    }

    void OnIncrement() override {
        Data* d = m_model.data();
        if (!d || !IncrementAllowed()) return;
        const int k = m_model.voltageClamp(*d) ? kVoltageClamp : kCurrentClamp;
        float step = m_fStep[k];
        if (!TypedStep(k, &step)) return;
        m_fStep[k] = step;
        StepOf(*d, k) = step;
        const std::span<const Param> table = k == kVoltageClamp ? m_model.clamp : m_model.stimulus;
        const int i = ListIndex(k);
        if (i < 0 || i >= int(table.size())) return;
        const Param& p = table[size_t(i)];
        const std::optional<double> shown = Stepped(k, d->*p.member * p.scale, step, p.lo, p.hi);
        if (!shown) return;
        d->*p.member = *shown / p.scale;
        Changed(m_model.protocolHint);
    }

    void OnSelChange(int list) override {
        if (Data* d = m_model.data())
            (list == kVoltageClamp ? d->m_nVCIncParam : d->m_nCCIncParam) = m_nParam[list] =
                ListIndex(list);
    }

    void OnStepLeft(int list) override {
        Data* d = m_model.data();
        if (m_bExchanging || !d) return;
        ReentryGuard exchanging(m_bExchanging);
        if (TypedStep(list, &m_fStep[list])) StepOf(*d, list) = m_fStep[list];
    }

private:
    static float& StepOf(Data& d, int list) {
        return list == kVoltageClamp ? d.m_fVCIncStep : d.m_fCCIncStep;
    }

    Model m_model;
};
