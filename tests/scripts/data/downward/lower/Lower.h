/*
 * Declares Lower, which the upper directory's code builds on.
 */
#pragma once

int Lower();
