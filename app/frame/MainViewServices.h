// The roles the main view (CTaxView) is made with: what its page asks of the
// program (buttons, navigations, links) and the view's commands that reach
// the application, the help pane beside the page, the partner offer's
// consent check and the line-item details of a page's field. The view holds
// no defaults: the program's implementation is app/program/ProgramViewServices,
// tests have null ones of their own (tests/app/frame/FrameTestDoubles.h).
#pragma once

#include <string>

#include "app/frame/LeaveChecks.h"

class CTaxView;
class QWidget;
struct FormRec;
struct stQuestion;

// What the interview page asks by pressing a button, navigating and
// following a link, and the view's commands that are the application's.
class IPageRequests {
public:
    virtual ~IPageRequests() = default;

    // A page button with the script text the page gave with it; the owner
    // its row names answers (app/pagerequests/PageButtons.cpp).
    virtual void OnPageButton(CTaxView& view, const std::string& name, const std::string& script) = 0;
    // A navigation of the page: 0 the browser navigates, 1 cancelled.
    virtual int OnPageNavigation(CTaxView& view, const std::string& url, bool inFrame) = 0;
    // A link the page or its navigation hands on.
    virtual int OnPageLink(CTaxView& view, const std::string& link) = 0;
    // A command of the view that reaches the application (the refund boxes,
    // the privacy page, the form instructions, the e-file keys...): true
    // when it was one.
    virtual bool OnViewCommand(CTaxView& view, int command) = 0;
};

// The help navigation pane beside the page.
class IHelpPaneSource {
public:
    virtual ~IHelpPaneSource() = default;

    // The pane's widget, a child of `parent`; null leaves the view an empty
    // pane.
    virtual QWidget* MakeHelpPane(QWidget* parent) = 0;
    // After every question the view switches to.
    virtual void RebuildHelpPane(QWidget& pane, const stQuestion& question) = 0;
};

// The line-item details of a page's field.
class IFieldDetails {
public:
    virtual ~IFieldDetails() = default;

    // The details dialog of the field over `owner`; whether the field has
    // details afterwards.
    virtual bool OpenDetails(QWidget* owner, const FormRec& field, bool amount) = 0;
};

// Everything the view is made with; each role must be given.
struct MainViewServices {
    IPageRequests& requests;
    IHelpPaneSource& helpPane;
    LeaveChecks::IPartnerConsentCheck& partnerConsent;
    IFieldDetails& details;
};
