// The operations of the network data that open dialogs.

#include <QApplication>
#include <algorithm>

#include "app/RunState.h"
#include "app/VoltarisDoc.h"
#include "models/network/NetworkData.h"
#include "models/network/NetworkDialogs.h"

// Copies ten flags into the dialog and back, pairing them by position: flags[3] is the drug
// permission and belongs to check 3. Cancel leaves the network untouched. True means OK was
// pressed, even if no check changed.
bool RunHideShowNetworkDialog(CNetworkData& d) {
    CHideShowNetworkDlg dlg(QApplication::activeWindow());
    BOOL* flags[10] = {&d.m_bAllowConnexions,  &d.m_bAllowNeuronProps,   &d.m_bAllowSynTypes,
                       &d.m_bAllowDrugProps,   &d.m_bAllowAddDelNeurons, &d.m_bAllowZap,
                       &d.m_bAllowTraceEdit,   &d.m_bAllowModeSwitch,    &d.m_bAnnotationsAllowed,
                       &d.m_bDatumLinesAllowed};
    for (int i = 0; i < 10; ++i)
        dlg.m_bCheck[i] = *flags[i] ? 1 : 0;
    if (dlg.DoModal() != DialogResult::OK) return false;
    for (int i = 0; i < 10; ++i)
        *flags[i] = dlg.m_bCheck[i] ? 1 : 0;
    return true;
}

// Edits neuron n, counted from 0, and can apply the result to a range. TRUE means OK reached
// something other than neuron n alone; a missing neuron, a cancel and an edit of just that neuron
// all give FALSE.
BOOL CNetworkData::EditNeuronProperties(int n) {
    CNetworkNeuron* neuron = Neuron(n);
    if (!neuron) return FALSE;
    CNetworkNeuronProps props;
    neuron->CopyToProps(props);
    // The dialog counts neurons from 1, so index 4 appears as 5.
    props.m_nFrom = props.m_nTo = n + 1;
    props.m_nMax = NeuronCount();
    CNeuronPropertiesDlg dlg(props, QApplication::activeWindow());
    // The nested dialog writes to the network on its own OK, so cancelling the properties dialog
    // afterwards does not undo the tonic input.
    dlg.onTonicInput = [this](int from) { EditTonicInput(from - 1); };
    if (dlg.DoModal() != DialogResult::OK) return FALSE;
    // Neurons may have gone while the dialog was open only in a run, which
    // the editor does not allow; the range is held inside the list anyway.
    const int from = std::clamp(dlg.m_props.m_nFrom, 1, NeuronCount());
    // Using from as the lower limit makes a reversed range collapse to one neuron: with ten
    // neurons, 4 to 2 becomes 4 to 4.
    const int to = std::clamp(dlg.m_props.m_nTo, from, NeuronCount());
    const bool single = from == n + 1 && to == n + 1;
    for (int i = from - 1; i < to; ++i)
        Neuron(i)->CopyFromProps(dlg.m_props);
    if (m_pDoc) m_pDoc->SetModifiedFlag();
    return single ? FALSE : TRUE;
}

// Loads the dialog from neuron n, then on OK writes every type's setting, the current and the
// noise to each neuron in the range, replacing what those neurons had.
void CNetworkData::EditTonicInput(int n) {
    CNetworkNeuron* neuron = Neuron(n);
    if (!neuron) return;
    CTonicInputDlg dlg(this, QApplication::activeWindow());
    for (int t = 0; t < kNetworkTypeCount; ++t) {
        // Neurons store an interval while the dialog shows Hz: an interval of 20 appears as 50,
        // and 50 is stored back as 20. Zero means off on both sides and is kept apart to avoid
        // dividing by it.
        dlg.m_dFrequency[t] =
            neuron->m_dTonicInterval[t] != 0.0 ? 1000.0 / neuron->m_dTonicInterval[t] : 0.0;
        dlg.m_nRandom[t] = neuron->m_bTonicRandom[t] ? 1 : 0;
    }
    dlg.m_dCurrent = neuron->m_dConstCurrent;
    dlg.m_dNoise = neuron->m_dNoise;
    dlg.m_nFrom = dlg.m_nTo = n + 1;
    dlg.m_nMax = NeuronCount();
    if (dlg.DoModal() != DialogResult::OK) return;
    const int from = std::clamp(dlg.m_nFrom, 1, NeuronCount());
    const int to = std::clamp(dlg.m_nTo, from, NeuronCount());
    for (int i = from - 1; i < to; ++i) {
        CNetworkNeuron* target = Neuron(i);
        for (int t = 0; t < kNetworkTypeCount; ++t) {
            target->m_dTonicInterval[t] =
                dlg.m_dFrequency[t] != 0.0 ? 1000.0 / dlg.m_dFrequency[t] : 0.0;
            target->m_bTonicRandom[t] = dlg.m_nRandom[t];
        }
        target->m_dConstCurrent = dlg.m_dCurrent;
        target->m_dNoise = dlg.m_dNoise;
    }
    if (m_pDoc) m_pDoc->SetModifiedFlag();
}
