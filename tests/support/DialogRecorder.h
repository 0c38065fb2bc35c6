#pragma once
// Message boxes, file, colour and modal dialogs answered from queues, through
// the platform's dialog seam, with what was asked kept for the test to read.

#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/Dialogs.h"

namespace apptest {

// Answers every message box, file and colour dialog from queues and keeps what was asked.
class DialogRecorder {
public:
    DialogRecorder() {
        m_seam.messageBox = [this](const QString& text, const QString&, UINT type) {
            messages.push_back(text);
            types.push_back(type);
            if (answers.empty()) return IDOK;
            const int a = answers.front();
            answers.pop_front();
            return a;
        };
        m_seam.fileDialog = [this](const FileDialogRequest& r) -> std::optional<QString> {
            fileRequests.push_back(r);
            if (files.empty()) return std::nullopt; // cancelled
            std::optional<QString> f = files.front();
            files.pop_front();
            return f;
        };
        m_seam.colourDialog = [this](COLORREF* colour) {
            colourStarts.push_back(*colour);
            if (colours.empty()) return false; // cancelled
            *colour = colours.front();
            colours.pop_front();
            return true;
        };
        m_seam.modalDialog = [this](CDialog& d) {
            modalTemplates.push_back(d.TemplateID());
            if (modalAnswers.empty()) return IDCANCEL; // as Escape would
            auto answer = std::move(modalAnswers.front());
            modalAnswers.pop_front();
            return answer(d);
        };
        m_previous = Dialogs::SetSeam(&m_seam);
    }
    ~DialogRecorder() { Dialogs::SetSeam(m_previous); }
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    void Clear() {
        messages.clear();
        types.clear();
        fileRequests.clear();
        modalTemplates.clear();
        colourStarts.clear();
    }

    std::vector<QString> messages;
    std::vector<UINT> types;
    std::deque<int> answers;
    std::deque<std::optional<QString>> files;
    std::vector<FileDialogRequest> fileRequests;
    // The colour dialog: what it opened on, and the colours it answers, else
    // cancelled.
    std::vector<COLORREF> colourStarts;
    std::deque<COLORREF> colours;
    // Modal dialogs (the start-up chooser, the About box, ...) by template id,
    // each answered by the next function queued, else cancelled.
    std::vector<UINT> modalTemplates;
    std::deque<std::function<int(CDialog&)>> modalAnswers;

private:
    DialogSeam m_seam;
    DialogSeam* m_previous = nullptr;
};

} // namespace apptest
