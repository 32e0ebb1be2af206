// What a role of the application object is handed instead of the object
// itself: the application (main window, command routing), the lower layers'
// services (settings, posted commands), the run's settings, the open return,
// the run's flags and the other roles by their interfaces. The application
// object (CTaxApp) answers every part; each role keeps only the parts it
// uses, so no role depends on the object that owns it.
#pragma once

#include <concepts>
#include <type_traits>

#include "app/core/AppRoles.h"
#include "app/core/AppSettings.h"
#include "app/core/TaxAppRoles.h"
#include "foundation/services/AppServices.h"
#include "platform/ui/Application.h"

namespace platform::ui {
class Document;
}

namespace TaxApp {

// The open return and its type.
class IAppReturn {
public:
    // Return type codes.
    enum ReturnType { kNone = 0, k1040 = 1, k1120S = 2, k1120 = 3, k1065 = 4, k1041 = 5, k990 = 6 };

    virtual ~IAppReturn() = default;
    // Null without a main window.
    virtual platform::ui::Document* GetActiveDocument() const = 0;
    virtual int CurrentReturnType() const = 0;
    bool Is1040Return() const { return CurrentReturnType() == k1040; }
    bool IsReturnType(ReturnType type) const { return CurrentReturnType() == type; }
    bool IsBusinessReturn() const { return CurrentReturnType() != kNone && !Is1040Return(); }
    virtual bool HasGuidance() const = 0;
    // Unloads every module, sets the type, loads its federal module and
    // states; true when the federal module loaded.
    virtual bool SwitchProduct(int returnType) = 0;
    // The document's modified flag and the federal "Modified" mark.
    virtual int SetModified(bool on) = 0;
    // Yes saves, No drops the modified mark; false when the user cancelled.
    virtual bool AskToSaveModifiedReturn() = 0;
    // Empties the open document into a new return.
    virtual void NewReturn() = 0;
    // The main window's title follows the return type.
    virtual void UpdateFrameTitle() = 0;
    // What the document template does once a return was made or opened,
    // and after a failed open.
    virtual void ShowReturn(bool newReturn, bool existingDocument) = 0;
    virtual void ShowFailedOpen() = 0;
};

// The return type switched (the master forms, last year's practice); the
// type before comes back when the other cannot be loaded. A type whose
// federal module is not installed is refused before anything is unloaded.
bool SwitchProductKeepingModules(IAppReturn& openReturn, int returnType);

// The run's own flags.
class IAppRun {
public:
    virtual ~IAppRun() = default;
    // The no-prompt (batch) flag: while set, nothing asks the user.
    virtual void SetBatchOperation(bool on) = 0;
    // The forced shutdown, and whether it was asked for.
    virtual void ShutDownApplication() = 0;
    virtual bool IsShutdownRequested() const = 0;
};

// The roles by their interfaces (AppRoles.h) and the program's classes.
class IRoleDirectory {
public:
    virtual ~IRoleDirectory() = default;
    virtual IHistoryRole& History() = 0;
    virtual IViewsRole& Views() = 0;
    virtual IEfileRole& Efile() = 0;
    virtual IPrintRole& Printing() = 0;
    virtual IHelpRole& Help() = 0;
    virtual IBackupRole& Backup() = 0;
    virtual IStatesRole& States() = 0;
    virtual IPrepRole& Prep() = 0;
    virtual IOnlineRole& Online() = 0;
    // The installed program's parts; a use before they are installed is a
    // programming error and ends the run.
    virtual IProgram& Program() const = 0;
};

// The roles one role uses, named in its type: only those are reachable
// through it (asking another does not compile), each looked up in the
// directory when asked, so roles may use each other whatever their order of
// construction.
template <class... Used>
class RoleUses {
    template <class Role>
    static constexpr bool Uses = (std::is_same_v<Role, Used> || ...);

public:
    RoleUses(IRoleDirectory& roles) : roles_(roles) {}  // NOLINT(google-explicit-constructor)

    IHistoryRole& History() const
        requires Uses<IHistoryRole>
    {
        return roles_.History();
    }
    IViewsRole& Views() const
        requires Uses<IViewsRole>
    {
        return roles_.Views();
    }
    IEfileRole& Efile() const
        requires Uses<IEfileRole>
    {
        return roles_.Efile();
    }
    IPrintRole& Printing() const
        requires Uses<IPrintRole>
    {
        return roles_.Printing();
    }
    IHelpRole& Help() const
        requires Uses<IHelpRole>
    {
        return roles_.Help();
    }
    IBackupRole& Backup() const
        requires Uses<IBackupRole>
    {
        return roles_.Backup();
    }
    IStatesRole& States() const
        requires Uses<IStatesRole>
    {
        return roles_.States();
    }
    IPrepRole& Prep() const
        requires Uses<IPrepRole>
    {
        return roles_.Prep();
    }
    IOnlineRole& Online() const
        requires Uses<IOnlineRole>
    {
        return roles_.Online();
    }
    IProgram& Program() const
        requires Uses<IProgram>
    {
        return roles_.Program();
    }

private:
    IRoleDirectory& roles_;
};

// The parts a role is built from.
struct RoleContext {
    platform::ui::Application& app;
    Tax::IAppServices& services;
    AppSettings& settings;
    IAppReturn& openReturn;
    IAppRun& run;
    IRoleDirectory& roles;

    // From the application object, which answers every part; implicit so
    // that the code holding the object hands it on as it is.
    template <class Owner>
        requires requires(Owner& owner) {
            { owner.Settings() } -> std::same_as<AppSettings&>;
        }
    RoleContext(Owner& owner)  // NOLINT(google-explicit-constructor)
        : app(owner), services(owner), settings(owner.Settings()), openReturn(owner), run(owner), roles(owner)
    {
    }
};

}  // namespace TaxApp
