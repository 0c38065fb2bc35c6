#pragma once
// The application fixture lives with the other shared test support.
#include "tests/support/AppFixture.h"
