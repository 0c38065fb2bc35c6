/*
 * Passes channel messages and table-build progress to the installed hooks through one shared
 * ChannelHooks object, created empty on first use.
 */
#include "channels/ChannelMessages.h"

#include <cstdio>

namespace {
// A depth rather than a flag, so nested QuietChannelMessages scopes stay silent until the
// outermost one ends.
int g_nQuiet = 0;
} // namespace

ChannelHooks& ChannelHooksOf() {
    static ChannelHooks s_hooks;
    return s_hooks;
}

void ChannelMessages::Message(const std::string& text, UINT type) {
    if (g_nQuiet > 0) return;
    if (const auto& message = ChannelHooksOf().message) {
        message(text, type);
        return;
    }
    std::fprintf(stderr, "%s\n", text.c_str());
}

std::unique_ptr<TableProgress> ChannelMessages::BeginProgress(const std::string& channelName) {
    if (const auto& progress = ChannelHooksOf().progress) return progress(channelName);
    return nullptr;
}

QuietChannelMessages::QuietChannelMessages() {
    ++g_nQuiet;
}
QuietChannelMessages::~QuietChannelMessages() {
    --g_nQuiet;
}
