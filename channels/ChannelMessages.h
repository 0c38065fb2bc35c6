#pragma once
// What the formulas and channels tell the user, and how a lookup-table build
// shows its progress, go through these hooks: the platform side fills them
// (ConnectChannelHooks, channels/ChannelHooks.cpp), tests capture them. No
// window system.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Types.h"

// A table build's progress window for as long as it lives.
class TableProgress {
public:
    virtual ~TableProgress() = default;
    // Shows the percentage and lets pending input through; false once the
    // user has cancelled.
    virtual bool Update(int nPercent) = 0;
};

// What the channels do through the window system (ChannelHooksOf); without
// a hook, messages go to the standard error and builds show no progress.
struct ChannelHooks {
    // A message box: the text (Windows-1252) and its MB_ style.
    std::function<void(const std::string& text, UINT type)> message;
    // Opens the progress window of a table build for the named channel;
    // null runs the build without one.
    std::function<std::unique_ptr<TableProgress>(const std::string& channelName)> progress;
};

ChannelHooks& ChannelHooksOf();

namespace ChannelMessages {
void Message(const std::string& text, UINT type);
std::unique_ptr<TableProgress> BeginProgress(const std::string& channelName);
} // namespace ChannelMessages

// Holds the channels' messages back for a scope, for computations that
// repeat one already reported.
class QuietChannelMessages {
public:
    QuietChannelMessages();
    ~QuietChannelMessages();
    QuietChannelMessages(const QuietChannelMessages&) = delete;
    QuietChannelMessages& operator=(const QuietChannelMessages&) = delete;
};
