/*
 * Declares Upper, which the lower directory's code calls here.
 */
#pragma once

int Upper();
