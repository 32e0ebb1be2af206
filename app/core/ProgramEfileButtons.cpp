/*
 * Passes a filing page's button on to ProgramEfile, adding the application object.
 */
#include "app/core/ProgramEfileButtons.h"

#include "app/core/ProgramEfile.h"

void ProgramEfileButtons::OnPageButton(CTaxView& view, const std::string& name, const std::string& script)
{
    ProgramEfile::OnPageButton(app_, view, name, script);
}
