// The steps the application's start-up runs besides opening its first
// return: the settings read into the application, the files beside the
// program and on the desktop, the main window's first showing (display
// check, placement, bars, splash), the usage counters, and the clean-up of
// what earlier runs left behind. CTaxApp::InitInstance runs them in its
// order; each step also stands alone for the frame and the tests.
#pragma once

#include <functional>
#include <string>

#include "app/core/RoleContext.h"

class AppStartupSteps {
public:
    explicit AppStartupSteps(const TaxApp::RoleContext& context)
        : app_(context.app), services_(context.services), settings_(context.settings), roles_(context.roles)
    {
    }

    // The program's INI file and its section (module folders, "ShowVideo").
    static constexpr const char* IniFileName = "Quorin16.ini";
    static constexpr const char* IniSection = "Quorin16";
    // The first-start placement of the main window on a wide screen: x
    // centred, y 10, 1300 x 975. Screens narrower than 1600 are not wide.
    static bool IsWideScreen(int screenWidth) { return screenWidth >= 1600; }
    static constexpr int kFirstStartWidth = 1300;
    static constexpr int kFirstStartHeight = 975;

    // The first installed of 1040, 990, 1041, 1065, 1120, 1120S; 0 for none.
    static int FirstInstalledReturnType();
    // Usage counter 22 on this system: the record's codes name Windows
    // releases only, so every other system gives 0.
    static int SystemVersionCode();
    // A network interface other than the loopback is up.
    static bool HasNetworkInterfaceUp();
    // Width of the primary screen as the display reports it; 0 without one.
    static int DisplayPrimaryScreenWidth();

    // The product feature model and the FAQ links (the feature switches
    // follow once the return type is known).
    void LoadStartupFeatures();
    // The settings the application keeps read into its record (SETTINGS,
    // FORMSTREE), the practice storage's flags with them.
    void ReadSettings();
    // The return files' password prompt and store.
    void InstallReturnFileServices();
    // Module folders into the program's INI file (not flushed: every start
    // writes them again).
    void WriteModuleFolders();
    // The program's file name for the pages, which name the program's
    // resources by it; the loaded modules answer for their own.
    void SetUpPageEnvironment();
    // The return files' MIME types and desktop entries in the user's XDG
    // data folder, for the installed return types.
    void RegisterReturnFileTypes();

    // --- the main window's first showing ---

    // How the main window first shows; the interview's resize setting.
    void ChooseShowCommand();
    // The font database and the interface font made ready: the first
    // window needs them, and making them while the modules are still read
    // ahead uses time start-up would otherwise spend waiting. Waits for the
    // font configuration read ahead first.
    static void PrepareInterfaceFont();
    // The font configuration (its files and the font caches) read on a
    // thread of its own from the program's first step; the font database
    // reads it itself only when this did not run or failed.
    static void ReadFontConfigurationAhead();
    // Then, while this lives (made once the application exists, gone before
    // it), the font database's list of the fonts on a thread of its own; the
    // interface font waits for both.
    struct FontDatabaseAhead {
        FontDatabaseAhead();
        ~FontDatabaseAhead();
        FontDatabaseAhead(const FontDatabaseAhead&) = delete;
        FontDatabaseAhead& operator=(const FontDatabaseAhead&) = delete;
    };
    // The toolbar setting (a hidden toolbar stays hidden) and the status bar
    // flag.
    void ApplyBarSettings();
    // The first start computes the device identifier and, on a wide screen,
    // places the main window.
    void PlaceMainWindowOnFirstStart();
    // The status bar shows only with the forms explorer.
    void ApplyStatusBarSetting();
    // The main window shows again, drawn once.
    void RedrawMainWindow();
    // The display check: colour depth and screen size of the main window's
    // screen (each size is judged once). True when nothing had to be
    // reported.
    bool CheckDisplay();
    // The same for given figures (bits per pixel, screen size in pixels).
    bool CheckDisplay(int bitsPerPixel, int width, int height);

    // --- usage counters and clean-up ---

    // The connection and the system in the new return's usage counters.
    void RecordStartupStats();
    // Removes the attachment temporary files listed under ATTACHMENTS
    // DELETEFILES_0 to DELETEFILES_49 (a value goes once its file is gone)
    // and the Document Manager's viewer folders programs left behind.
    // `removeFile` stands in for the file system's removal (a test's file
    // layer that refuses); empty: the real one.
    using FileRemoval = std::function<void(const std::string& path)>;
    void DeleteAttachmentTempFiles(const FileRemoval& removeFile = {});
    // Temporaries of saves killed in an earlier run, in the program's
    // folders, and the page folders of runs that crashed.
    void RemoveStaleTemporaries();
    // Shutdown: the state modules' override scripts in the temporary folder.
    static void DeleteOverrideScripts();

private:
    platform::ui::Application& app_;
    Tax::IAppServices& services_;
    AppSettings& settings_;
    // The roles it uses.
    TaxApp::RoleUses<TaxApp::IPrepRole, TaxApp::IProgram, TaxApp::IViewsRole> roles_;
};
