// The settings the application reads at start-up and the flags of the run,
// kept in the application (CTaxApp::Settings()) for the commands, the frame
// and the views to read; each member says where it comes from.
#pragma once

#include <string>

struct AppSettings {
    // SETTINGS AUTOSAVE, AUTOBACKUP, CALENDAR (Options changes them too).
    int autoSave = 1;
    int autoBackup = 1;
    int calendarEnabled = 0;
    // FORMSTREE FORMBGCOLOR, SHOWFORMSTREE, FORMZOOMLEVEL.
    int formBackgroundColor = 0x02FFFFFF;
    int showFormsTree = 1;
    int formZoomLevel = 2;
    // SETTINGS USEMOTW is 1.
    int useMarkOfTheWeb = 0;
    int clientManagerActivity[4] = {0, 0, 0, 0};
    // A later start without the NoUpdateCheck switch checks for updates
    // once the main window is drawn.
    int updateCheckAtStart = 0;
    // SETTINGS TOOLBAR and STATUSBAR; View > Toolbar and Status Bar flip them.
    int toolbarShown = 1;
    int statusBarShown = 1;
    // The feature model or the edition offers guidance.
    int guidanceEnabled = 0;
    // SETTINGS IVRESIZE, the interview's size in percent (0 reads as 100).
    int interviewResize = 100;
    // The primary screen is at least 1600 pixels wide.
    int wideScreen = 0;
    // The practice keeps client-data logs; read once start-up is done.
    unsigned char clientDataLogsEnabled = 0;
    unsigned char clientDataLogsRead = 0;
    // The program's file name, in capitals.
    std::string programFileName;
    // Forms do not initialise while start-up or a new return is made.
    int suppressFormInit = 1;
};
