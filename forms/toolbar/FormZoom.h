#pragma once

class CFormWnd;

// The toolbar's zoom: one step of the program-wide form zoom (0 to 7, kept
// as FORMSTREE FORMZOOMLEVEL), the window laid out and repainted at it.
// False at either end (nothing changes).
bool StepFormZoom(CFormWnd& window, int step);
