/*
 * Moves the shared form zoom by a step, then refreshes and repaints the window and saves the level
 * in the profile.
 */
#include "forms/toolbar/FormZoom.h"

#include <algorithm>

#include "forms/window/CFormWnd.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/services/AppServices.h"

bool StepFormZoom(CFormWnd& window, int step)
{
    const int level = CFormWnd::GetApplicationZoomLevel();
    const int next = std::clamp(level + step, 0, 7);
    // At level 7 a step of 1 clamps back to 7, so nothing is redrawn or written.
    if (next == level)
        return false;
    CFormWnd::SetApplicationZoomLevel(next);
    window.SendMessage(WindowMessage::RefreshValues, 0, 0);
    window.viewport()->update();
    Tax::AppServices().WriteProfileInt("FORMSTREE", "FORMZOOMLEVEL", next);
    return true;
}
