#pragma once
// Captures what the channels tell the user and plays a table build's
// progress window, so that the tests read the exact messages and can press
// Cancel at a chosen percentage.

#include <memory>
#include <string>
#include <vector>

#include "channels/Channel.h"
#include "channels/ChannelMessages.h"

class CapturedChannelMessages {
public:
    struct Message {
        std::string text;
        UINT type;
        bool operator==(const Message&) const = default;
    };

    CapturedChannelMessages() {
        m_previous = ChannelHooksOf();
        ChannelHooks& hooks = ChannelHooksOf();
        hooks.message = [this](const std::string& text, UINT type) {
            messages.push_back({text, type});
        };
        hooks.progress = [this](const std::string& name) -> std::unique_ptr<TableProgress> {
            builds.push_back(name);
            return std::make_unique<Progress>(this);
        };
        m_savedTables = g_bUseLookupTables;
        m_savedCaOut = g_dCaOut;
    }
    ~CapturedChannelMessages() {
        ChannelHooksOf() = m_previous;
        g_bUseLookupTables = m_savedTables;
        g_dCaOut = m_savedCaOut;
    }
    CapturedChannelMessages(const CapturedChannelMessages&) = delete;
    CapturedChannelMessages& operator=(const CapturedChannelMessages&) = delete;

    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const Message& m : messages)
            out.push_back(m.text);
        return out;
    }

    std::vector<Message> messages;
    std::vector<std::string> builds; // the channel named by each progress window
    std::vector<int> percentages;    // every percentage shown
    int cancelAt = -1;               // Cancel is pressed when this percentage is shown
    int openWindows = 0;

private:
    class Progress : public TableProgress {
    public:
        explicit Progress(CapturedChannelMessages* owner) : m_owner(owner) {
            ++m_owner->openWindows;
        }
        ~Progress() override { --m_owner->openWindows; }
        bool Update(int percent) override {
            m_owner->percentages.push_back(percent);
            return percent != m_owner->cancelAt;
        }

    private:
        CapturedChannelMessages* m_owner;
    };

    ChannelHooks m_previous;
    BOOL m_savedTables = FALSE;
    double m_savedCaOut = 0.0;
};
