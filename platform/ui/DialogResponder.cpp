// The installed dialog responder.
#include "platform/ui/DialogResponder.h"

namespace platform::ui {

namespace {
DialogResponder* installed = nullptr;
}

DialogResponder* SetDialogResponder(DialogResponder* responder)
{
    DialogResponder* previous = installed;
    installed = responder;
    return previous;
}

DialogResponder* GetDialogResponder()
{
    return installed;
}

}  // namespace platform::ui
