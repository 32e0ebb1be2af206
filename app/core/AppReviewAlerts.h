// The review alerts of the open return as a list: the interview manager makes
// them with a review's switches, the user picks one and its form opens with
// the field focused. Reached from Return > Review > Alerts and from the
// review buttons of the interview's pages.
#pragma once

#include <array>

class CTaxApp;

namespace AppReviewAlerts {

// The switches of the menu's review: overrides, estimates and details.
inline constexpr std::array<int, 6> kReturnReview{0, 1, 1, 1, 0, 0};

// Makes the alerts, lists them (or says there are none) and goes to the
// chosen alert's field. The number of alerts listed.
int Show(CTaxApp& app, const std::array<int, 6>& switches);

}  // namespace AppReviewAlerts
