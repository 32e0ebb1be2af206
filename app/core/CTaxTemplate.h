// The program's document template: New and Open as the framework's
// template does them, then the view and question the user starts with.
#pragma once

#include "app/core/RoleContext.h"
#include "platform/ui/SingleDocTemplate.h"

class CTaxTemplate : public platform::ui::SingleDocTemplate {
public:
    // The open return it shows and the roles that show it.
    CTaxTemplate(const TaxApp::RoleContext& parts, DocStrings strings, DocumentFactory makeDocument,
                 FrameFactory makeFrame, ViewFactory makeView);

    // After a New or Open of the existing document the preferred view
    // shows and the main window hears of it (0x82B). A failed open of the
    // program's return leaves a new untitled return in its place (the open
    // has already let go of the old one) and the interview's first question.
    platform::ui::Document* OpenDocumentFile(const std::optional<std::string>& path, bool addToRecentList = true,
                                             bool makeVisible = true) override;

private:
    TaxApp::IAppReturn& openReturn;
    TaxApp::RoleUses<TaxApp::IHistoryRole, TaxApp::IPrepRole, TaxApp::IViewsRole> roles;
};
