/*
 * Defines Upper through Lower, so upper depends on lower: 1 + 1 = 2.
 */
#include "upper/Upper.h"

#include "lower/Lower.h"

int Upper() { return Lower() + 1; }
