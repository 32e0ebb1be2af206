// What the page rewriting takes from the running program: the name its res:
// references carry, the mark-of-the-web setting and the edition.
#pragma once

#include <string>

namespace Html {

struct PageEnvironment {
    // The program file's name, upper-cased (CTaxApp::ResourceModuleName).
    std::string moduleName = "QUORIN";
    // SETTINGS USEMOTW = 1 at start-up.
    bool useMarkOfTheWeb = false;
    // Edition codes 7 and 8: pages swap in the retail pictures.
    bool retailEdition = false;
};

const PageEnvironment& Environment();
// Set once at start-up (tests set their own); user-interface thread.
void SetEnvironment(const PageEnvironment& environment);

// The redirect page of a named web link of the online services; the page
// rewriting asks for it for anchors that carry a link name.
class IWebLinks {
public:
    virtual ~IWebLinks() = default;
    // Empty when the name is unknown.
    virtual std::string GetWebLinkPath(const std::string& linkName) = 0;
};

// Null (the default) leaves named links as they are written. Returns the previous one.
IWebLinks* SetWebLinks(IWebLinks* links);
IWebLinks* WebLinks();

// The address named in the mark-of-the-web comment of a page file.
inline constexpr const char* kMarkOfTheWebAddress = "https://www.quorin.example/";

}  // namespace Html
