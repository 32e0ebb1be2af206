// The Tools panel of the help pane: the assistants the return type offers,
// each a "tools:<name>" link with a line of description.
#pragma once

#include <string>
#include <vector>

class CTaxModuleManager;

struct ToolItem {
    std::string name;
    std::string description;
    std::string link;
};

class ToolsPanel {
public:
    // `prepOnline`: the practice keeps its client data online (K-1 Export).
    explicit ToolsPanel(CTaxModuleManager* host, bool prepOnline = false);

    std::vector<int> GetToolIds() const;
    // Ids 0 to 8; an empty item for any other.
    static ToolItem GetTool(int id);
    std::string BuildHtml() const;

private:
    CTaxModuleManager* host_;
    bool prepOnline_;
};
