#pragma once

// The program's start-up objects (defined in StartupObjectDefinitions.cpp,
// in their construction order: that file builds the application object too,
// so it stands above everything, while this list of declarations depends on
// nothing). Code of app/ and above reaches them here; the layers below are
// handed their addresses.

class CTaxApp;
class CTaxAppObject;
class CTaxModuleManager;
class DesktopInterviewManager;
namespace Tax {
class DesktopDataManager;
}
namespace Attachments {
class DocumentManager;
}

extern CTaxAppObject theAppObject;
extern CTaxApp theApp;
extern Tax::DesktopDataManager theDataManager;
extern DesktopInterviewManager theInterviewManager;
extern Attachments::DocumentManager& theDocumentManager;
extern CTaxModuleManager theModuleManager;
