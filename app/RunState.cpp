/*
 * Defines the run state that the modules share, starting at idle.
 */
#include "app/RunState.h"

int g_nRunState = 0;
