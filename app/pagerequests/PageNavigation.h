// What a navigation of the interview page asks of the program. Links and
// scripts of the page use navigations as requests (program commands, pop-up
// pages, help topics); each is decided here from the address alone, and the
// main view carries the steps out. The page's own navigations and scripts
// the program does not know are left to the browser; every other address is
// never navigated to but handed on as a page link.
#pragma once

#include <string>
#include <vector>

namespace PageRequests {

enum class NavigationAction {
    PageDialog,      // address: a program page shown in a pop-up dialog
    UserBrowser,     // address: a web page opened in the user's browser
    WebDialog,       // service + address (a path): the site's page in a pop-up
    WebBrowser,      // service + address (a path): the site's page in the user's browser
    PrintBankApp,    // the bank application printed
    DonationImport,  // the donation import
    Command,         // command: a command of the application
    HelpTopic,       // dataFile + key: a help topic from the module data
    PostLink,        // address: handed on as a page link
    Refused,         // address: an address the program does not open (logged)
};

struct NavigationStep {
    NavigationAction action;
    std::string address{};
    int service = 0;
    int command = 0;
    int width = 0;
    int height = 0;
    bool noButtons = false;   // no Print and no Close button
    bool noPrint = false;     // the Print button hidden
    // Help topics: the data file's name part ("<prefix>" + dataFile + ".DAT"
    // upper-cased, beside the program) and the blob's key.
    std::string dataFile{};
    std::string key{};
};

struct NavigationDecision {
    int result = 1;  // 0 the browser navigates, 1 cancelled
    std::vector<NavigationStep> steps;
};

// url: the address the page is about to load; inFrame: inside a frame of the
// page; pageAddress: the address of the interview page itself
// ("quorin://app/<name>"); retail: the retail editions' sample pages.
NavigationDecision DecideNavigation(const std::string& url, bool inFrame, const std::string& pageAddress,
                                    bool retail = false);

}  // namespace PageRequests
