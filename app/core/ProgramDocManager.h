// The practice's answers to the Document Manager (Attachments::IClientReturns)
// in the running program: the client list and check-out of practice/services,
// the client attachment lists of the master data, the return password and
// the preparer's rights.
#pragma once

namespace ProgramDocManager {

// Installs the program's answers where none but the default answers yet (a
// test's fake practice stays).
void Install();

}  // namespace ProgramDocManager
