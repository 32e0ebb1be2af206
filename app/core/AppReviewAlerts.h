// The review alerts of the open return as a list: the interview manager makes
// them with a review's switches, the user picks one and its form opens with
// the field focused. Reached from Return > Review > Alerts and from the
// review buttons of the interview's pages.
#pragma once

#include <array>

#include "app/core/RoleContext.h"

namespace AppReviewAlerts {

// The switches of the menu's review: overrides, estimates and details.
inline constexpr std::array<int, 6> kReturnReview{0, 1, 1, 1, 0, 0};

// Makes the alerts, lists them (or says there are none) and goes to the
// chosen alert's field. The number of alerts listed.
// The list's window sits above the application's main window; the chosen
// alert's form opens through the views role.
int Show(platform::ui::Application& app, TaxApp::IViewsRole& views, const std::array<int, 6>& switches);
inline int Show(const TaxApp::RoleContext& parts, const std::array<int, 6>& switches)
{
    return Show(parts.app, parts.roles.Views(), switches);
}

}  // namespace AppReviewAlerts
