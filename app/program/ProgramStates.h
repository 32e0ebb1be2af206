#pragma once

class CTaxApp;

// The program's answers to the state dialogs (the interview's place, the
// forms on screen, the state step's refresh), installed on the application.
namespace ProgramStates {

void Install(CTaxApp& app);

}  // namespace ProgramStates
