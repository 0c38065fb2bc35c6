#pragma once
// Shared pieces of the network tests: a network of given neurons with no
// default connexion (NetworkBuilder.h), and message boxes answered and recorded.

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "NetworkBuilder.h"
#include "models/network/NetworkData.h"
#include "models/network/NetworkHooks.h"
#include "platform/ui/Dialogs.h"

// Records every message box and answers it with `answer`; the network's
// own messages reach the message boxes as in the program.
class MessageRecorder {
public:
    explicit MessageRecorder(int answer = IDOK) {
        ConnectNetworkHooks();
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
