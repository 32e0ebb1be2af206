/*
 * Defines Lower through Upper, so here lower depends on upper.
 */
#include "lower/Lower.h"

#include <string>

#include "upper/Upper.h"

int Lower() { return Upper() - 1; }
