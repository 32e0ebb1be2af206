/*
 * Defines Lower as the constant 1, using nothing from upper.
 */
#include "lower/Lower.h"

#include <string>

int Lower() { return 1; }
