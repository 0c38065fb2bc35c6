#include "channels/ChannelMessages.h"

#include <cstdio>

namespace {
ChannelMessageSeam* g_pSeam = nullptr;
int g_nQuiet = 0;
} // namespace

ChannelMessageSeam* ChannelMessages::SetSeam(ChannelMessageSeam* seam) {
    ChannelMessageSeam* previous = g_pSeam;
    g_pSeam = seam;
    return previous;
}

void ChannelMessages::Message(const std::string& text, UINT type) {
    if (g_nQuiet > 0) return;
    if (g_pSeam && g_pSeam->message) {
        g_pSeam->message(text, type);
        return;
    }
    std::fprintf(stderr, "%s\n", text.c_str());
}

std::unique_ptr<TableProgress> ChannelMessages::BeginProgress(const std::string& channelName) {
    if (g_pSeam && g_pSeam->progress) return g_pSeam->progress(channelName);
    return nullptr;
}

QuietChannelMessages::QuietChannelMessages() {
    ++g_nQuiet;
}
QuietChannelMessages::~QuietChannelMessages() {
    --g_nQuiet;
}
