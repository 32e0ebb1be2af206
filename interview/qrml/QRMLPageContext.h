#pragma once

class ICalcForm;
class IFormManager;

// What the condition keywords read of the page being filtered. A member of
// the filter, so it lives as long as the kept condition processor; the
// filter refreshes it at the start of every pass.
struct QRMLPageContext {
    IFormManager* formManager = nullptr;
    ICalcForm* formCopy = nullptr;
};
