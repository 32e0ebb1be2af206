/*
 * Hands a filing page's button press on to ProgramEfile, adding the application.
 */
#include "app/program/ProgramEfileButtons.h"

#include "app/program/ProgramEfile.h"

void ProgramEfileButtons::OnPageButton(CTaxView& view, const std::string& name, const std::string& script)
{
    ProgramEfile::OnPageButton(app_, view, name, script);
}
