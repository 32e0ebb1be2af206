#include "interview/pages/helppane/SideNavigation.h"

std::string SideNavigation::BuildHtml(const std::string& help, const std::string& tools,
                                      const std::string& formInstructions, int /*unused*/) const
{
    std::string html;
    html += "<div id=\"side_navigation-wrapper\">\r\n";
    html += "<ul id=\"side_navigation\" class=\"side-nav\">\r\n";
    html += "<li id=\"help_panel\" class=\"active\">\r\n";
    html += "<a href=\"#help_content\" id=\"help_tab\" role=\"button\" data-toggle=\"collapse\" "
            "data-parent=\"side_navigation\" aria-expanded=\"false\" aria-controls=\"help_content\">Help</a>\r\n";
    html += "<ul id=\"help_content\" class=\"collapse\" aria-labelledby=\"help_tab\">\r\n";
    html += help;
    html += "</ul>\r\n";
    html += "</li>\r\n";
    html += "<li id=\"tool_panel\">\r\n";
    html += "<a href=\"#tools_content\" id=\"tools_tab\" role=\"button\" data-toggle=\"collapse\" "
            "data-parent=\"side_navigation\" aria-expanded=\"false\" aria-controls=\"tools_content\">Tools</a>\r\n";
    html += "<ul id=\"tools_content\" class=\"collapse\" aria-labelledby=\"tools_tab\">\r\n";
    html += tools;
    html += "</ul>\r\n";
    html += "</li>";
    html += formInstructions;
    html += "</li>";
    html += "</ul>\r\n";
    html += "</div>\r\n";
    return html;
}
