/*
 * Declares Lower without showing callers that it needs Upper.
 */
#pragma once

int Lower();
