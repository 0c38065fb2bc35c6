#pragma once
// Fills the channels' hooks (ChannelHooksOf, ChannelMessages.h) with the
// platform: messages become message boxes, and a table build opens the
// progress window (CLookupTableDlg), shows the wait cursor and disables the
// main window for its duration, putting both back as they were.
void ConnectChannelHooks();
