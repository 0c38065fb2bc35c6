/*
 * Routes channel messages and progress displays through one replaceable seam. Without a message
 * handler the text goes to stderr, and without a progress handler the caller gets a null pointer.
 */
#include "channels/ChannelUi.h"

#include <cstdio>

namespace {
ChannelUiSeam* g_pSeam = nullptr;
int g_nQuiet = 0;
} // namespace

ChannelUiSeam* ChannelUi::SetSeam(ChannelUiSeam* seam) {
    ChannelUiSeam* previous = g_pSeam;
    g_pSeam = seam;
    return previous;
}

void ChannelUi::Message(const std::string& text, UINT type) {
    if (g_nQuiet > 0) return;
    if (g_pSeam && g_pSeam->message) {
        g_pSeam->message(text, type);
        return;
    }
    std::fprintf(stderr, "%s\n", text.c_str());
}

std::unique_ptr<TableProgress> ChannelUi::BeginProgress(const std::string& channelName) {
    if (g_pSeam && g_pSeam->progress) return g_pSeam->progress(channelName);
    return nullptr;
}

QuietChannelMessages::QuietChannelMessages() {
    // A count rather than a flag, so nested objects keep messages silent until the last one is
    // destroyed.
    ++g_nQuiet;
}
QuietChannelMessages::~QuietChannelMessages() {
    --g_nQuiet;
}
