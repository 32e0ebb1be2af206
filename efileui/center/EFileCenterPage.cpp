/*
 * Keeps the links of the center in one table, from which both the page and the command lookup are
 * made. LinksFor builds the table, CenterPage writes each href into an anchor, and CommandOfLink
 * compares a clicked href with the same entries. The href is therefore both the link's address and
 * its key, and a new link needs an entry in LinksFor alone.
 */
#include "efileui/center/EFileCenterPage.h"

#include "foundation/constants/CommandIds.h"

namespace EfileCenter {

std::vector<CenterLink> LinksFor(bool is1040)
{
    // The entries hold bare character pointers. String literals last as long as the program, so
    // the vector can be returned and copied freely; text from a temporary string would not outlive
    // this call.
    std::vector<CenterLink> links = {
        {"File Electronic Return", "Submit Electronic Filing Return",
         "Select this option to go through the electronic filing process for the currently-open client return.",
         ProgramCommand::FileElectronically},
        {"Submit Batch Efiles", "Submit (Batch) Electronic Filing Returns",
         "Select this option to submit a batch of previously-completed electronic filing returns.",
         ProgramCommand::SubmitClientEfiles},
        {"Update Electronic Filing Info", "Update Electronic Filing Information",
         "Select this option to review and/or update the electronic filing information for the various preparers "
         "that have been set up in the program.",
         ProgramCommand::Preparers},
        {"Check Prep Electronic Filing Status", "Check Electronic Filing Status",
         "Select this option to open Professional Reports and check the status of your electronically-filed "
         "returns.",
         ProgramCommand::ProfessionalReports},
        {"Check Prep Electronic Filing Status Online", "Check Electronic Filing Status Online",
         "Select this option to check the status of your electronically-filed returns online.",
         ProgramCommand::ClientEfileStatusesOnline},
    };
    if (is1040)
        links.push_back({"Check IRS Refund Status", "Check IRS Refund Status",
                         "Select this option to check the status of a client's refund on the Internal Revenue "
                         "Service (IRS) website.",
                         ProgramCommand::IrsRefundStatusOnline});
    return links;
}

std::string CenterPage(bool is1040)
{
    std::string page =
        "<HTML><STYLE type=\"text/css\"></STYLE><BODY topmargin=\"0\" leftmargin=\"0\" marginwidth=\"0\" "
        "marginheight=\"0\"><p>";
    // The strings go into the markup as they are, without escaping, so entries have to be plain
    // text: a double quote inside an href would end the attribute early.
    for (const CenterLink& link : LinksFor(is1040))
        page += std::string("<p><A HREF=\"") + link.href + "\"><B><FONT SIZE = 3>" + link.text +
                "</FONT></B></A> - - " + link.description;
    return page + "</BODY></HTML>";
}

int CommandOfLink(const std::string& href, bool is1040)
{
    // The match is exact, including case and spaces: "Submit Batch Efiles" finds its command,
    // "submit batch efiles" falls through to 0.
    for (const CenterLink& link : LinksFor(is1040))
        if (href == link.href)
            return link.command;
    // Callers take 0 as "no such link", so no entry may use 0 as its command.
    return 0;
}

}  // namespace EfileCenter
