#pragma once
// The one run state shared by every module: 0 idle or cleared, 1 running,
// 2 paused, 3 ended.
extern int g_nRunState;

enum RunState { RUN_IDLE = 0, RUN_RUNNING = 1, RUN_PAUSED = 2, RUN_ENDED = 3 };
