/*
 * Assembles the help pane's collapsible menu as one HTML string. PanelHead writes a tab link and
 * the opening of its list, which it leaves open; BuildHtml appends the panel's ready-made fragment
 * and closes the list. The fragments go in as they come, so the caller must have escaped them.
 */
#include "interview/pages/helppane/SideNavigation.h"

namespace {

// A panel's tab (the link that opens and closes it) and the list it opens.
std::string PanelHead(const std::string& name, const char* label)
{
    return "<a href=\"#" + name + "_content\" id=\"" + name +
           "_tab\" role=\"button\" data-toggle=\"collapse\" data-parent=\"side_navigation\" aria-expanded=\"false\" "
           "aria-controls=\"" +
           name + "_content\">" + label + "</a>\r\n<ul id=\"" + name + "_content\" class=\"collapse\" aria-labelledby=\"" +
           name + "_tab\">\r\n";
}

}  // namespace

std::string SideNavigation::BuildHtml(const std::string& help, const std::string& tools,
                                      const std::string& formInstructions, int /*unused*/) const
{
    std::string html = "<div id=\"side_navigation-wrapper\">\r\n<ul id=\"side_navigation\" class=\"side-nav\">\r\n";
    html += "<li id=\"help_panel\" class=\"active\">\r\n" + PanelHead("help", "Help") + help + "</ul>\r\n</li>\r\n";
    html += "<li id=\"tool_panel\">\r\n" + PanelHead("tools", "Tools") + tools + "</ul>\r\n</li>";
    // The closing item tag here has no opening one in this function, so formInstructions has to
    // bring its own.
    html += formInstructions + "</li></ul>\r\n</div>\r\n";
    return html;
}
