// What the shared controls ask of the application and the main view: the
// calendar setting, which window is the main view or the forms view, the
// interview page's focused date field, the running product and the update
// request. The application installs its own host at start-up; until then
// (and in tests) a default host answers from the settings.
#pragma once

#include <QRect>
#include <optional>
#include <string>

class QWidget;

class IControlsHost {
public:
    // Host of the product web site when the settings name none.
    static constexpr const char* kDefaultWebSiteHost = "www.quorin.com";

    virtual ~IControlsHost() = default;

    // The calendar setting (SETTINGS CALENDAR, default 0) as the application
    // keeps it: off means date fields do not open the calendar by themselves.
    virtual bool IsCalendarEnabled();

    // Whether a window is the main view (CTaxView) or the forms view.
    virtual bool IsMainView(const QWidget* window);
    virtual bool IsFormsView(const QWidget* window);
    // The main window, owner of popups; null before there is one.
    virtual QWidget* MainWindow();

    // The main view's interview page: puts a date into its focused input
    // field and validates it; the focused date field's rectangle in the page
    // window's coordinates (nothing when no field has the focus).
    virtual void SetPageDateText(const std::string& text);
    virtual std::optional<QRect> PageDateAnchor();

    // The running product (Tax::ProductInfo of the module host).
    virtual bool IsEdition(int editionCode);
    virtual std::string ProductType();
    virtual std::string ReturnTypeName(int returnType);
    virtual std::string PreparerEditionName();
    // The product web site's host (setting Settings WebSite).
    virtual std::string WebSiteHost();
    // Sets the application's update-request flag; the caller starts the check.
    virtual void RequestUpdateCheck();
};

// The host in use: the installed one, else the default host.
IControlsHost& ControlsHost();
// Installs a host (not owned; null restores the default) and returns the previous one.
IControlsHost* SetControlsHost(IControlsHost* host);
