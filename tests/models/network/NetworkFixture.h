#pragma once
// Shared pieces of the network tests: a network of given neurons with no
// default connexion, and message boxes answered and recorded.

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "models/network/NetworkData.h"
#include "platform/ui/Dialogs.h"

// A network of n default neurons in a row and no connexions, stimulators off.
inline std::unique_ptr<CNetworkData> MakeNetwork(int n) {
    auto net = std::make_unique<CNetworkData>();
    net->m_Connexions.RemoveAll();
    for (int i = 0; i < n; ++i)
        net->AddNeuron(100 + 50 * i, 100);
    net->m_dStim1Amp = net->m_dStim2Amp = 0.0;
    return net;
}

// Records every message box and answers it with `answer`.
class MessageRecorder {
public:
    explicit MessageRecorder(int answer = IDOK) {
        m_seam.messageBox = [this, answer](const QString& text, const QString&, UINT) {
            texts.push_back(text.toStdString());
            return answer;
        };
        m_previous = Dialogs::SetSeam(&m_seam);
    }
    ~MessageRecorder() { Dialogs::SetSeam(m_previous); }
    std::vector<std::string> texts;

private:
    DialogSeam m_seam;
    DialogSeam* m_previous = nullptr;
};

inline const char* kSelectionReset = "A neuron selection (stimulus target, trigger or display) is "
                                     "no longer valid and the selection has been set to 1.";
