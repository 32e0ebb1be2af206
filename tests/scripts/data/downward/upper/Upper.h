/*
 * Declares Upper without pulling in the lower header itself.
 */
#pragma once

int Upper();
