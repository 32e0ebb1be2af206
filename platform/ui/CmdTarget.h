// Base of everything that receives commands: windows, documents, the application.
#pragma once

#include "platform/ui/MessageMap.h"
#include "platform/ui/StandardIds.h"

namespace platform::ui {

class CmdUI;

// Receives command messages through its class's MessageMap. Windows route
// commands on to other targets by overriding OnCmdMsg: a frame asks its
// active view (which asks its document), then itself, then the application.
class CmdTarget {
public:
    CmdTarget() = default;
    virtual ~CmdTarget() = default;
    CmdTarget(const CmdTarget&) = delete;
    CmdTarget& operator=(const CmdTarget&) = delete;

    // True when this target (or one it routes to) handled the request. For
    // UpdateUI `ui` is the request; for the other codes it may be null.
    virtual bool OnCmdMsg(CommandId id, CmdCode code, CmdUI* ui);

    // The class's handler table; a class with handlers overrides this and
    // chains to its base class's table (see MessageMapBuilder).
    virtual const MessageMap& GetMessageMap() const;

protected:
    // OnCmdMsg against this object's own table only.
    bool DispatchOwnCmdMsg(CommandId id, CmdCode code, CmdUI* ui);
};

}  // namespace platform::ui
