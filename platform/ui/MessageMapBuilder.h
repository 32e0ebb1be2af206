// Typed registration of a class's handlers: member functions or callables taking the class.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "platform/ui/CmdTarget.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/MessageMap.h"

namespace platform::ui {

// Builds the table of class T, chained to its base class's table:
//
//   const MessageMap& MainFrame::GetMessageMap() const
//   {
//       static const MessageMap map = MessageMapBuilder<MainFrame>(FrameWindow::GetMessageMap())
//           .ON_COMMAND(ID_FILE_SAVE, &MainFrame::OnFileSave)
//           .ON_COMMAND_RANGE(181, 223, &MainFrame::OnStatePaperFiling)
//           .ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, &MainFrame::OnUpdateFileSave)
//           .ON_MESSAGE(WindowMessage::ReturnOpened, &MainFrame::OnTemplateOpened)
//           .Build();
//       return map;
//   }
//
// Handlers are member function pointers of T or callables taking T& first:
//   ON_COMMAND, ON_COMMAND_RANGE:        void (T&) / void (T&, CommandId)
//   ON_COMMAND_EX, ON_COMMAND_EX_RANGE:  bool (T&, CommandId); false lets the
//                                        command go on to the next target
//   ON_UPDATE_COMMAND_UI(_RANGE):        void (T&, CmdUI&)
//   ON_MESSAGE:                          LRESULT (T&, WPARAM, LPARAM)
// Within one table the first matching entry wins.
template <class T>
class MessageMapBuilder {
public:
    MessageMapBuilder() : map_(nullptr) {}
    explicit MessageMapBuilder(const MessageMap& base) : map_(&base) {}

    template <class H>
    MessageMapBuilder& ON_COMMAND(CommandId id, H handler)
    {
        map_.AddCommand(id, id, [handler](CmdTarget& target, CommandId) {
            std::invoke(handler, static_cast<T&>(target));
            return true;
        });
        return *this;
    }

    template <class H>
    MessageMapBuilder& ON_COMMAND_RANGE(CommandId first, CommandId last, H handler)
    {
        map_.AddCommand(first, last, [handler](CmdTarget& target, CommandId id) {
            std::invoke(handler, static_cast<T&>(target), id);
            return true;
        });
        return *this;
    }

    template <class H>
    MessageMapBuilder& ON_COMMAND_EX(CommandId id, H handler)
    {
        return ON_COMMAND_EX_RANGE(id, id, std::move(handler));
    }

    template <class H>
    MessageMapBuilder& ON_COMMAND_EX_RANGE(CommandId first, CommandId last, H handler)
    {
        map_.AddCommand(first, last, [handler](CmdTarget& target, CommandId id) {
            return static_cast<bool>(std::invoke(handler, static_cast<T&>(target), id));
        });
        return *this;
    }

    template <class H>
    MessageMapBuilder& ON_UPDATE_COMMAND_UI(CommandId id, H handler)
    {
        return ON_UPDATE_COMMAND_UI_RANGE(id, id, std::move(handler));
    }

    template <class H>
    MessageMapBuilder& ON_UPDATE_COMMAND_UI_RANGE(CommandId first, CommandId last, H handler)
    {
        map_.AddUpdate(first, last, [handler](CmdTarget& target, CmdUI& ui) {
            std::invoke(handler, static_cast<T&>(target), ui);
        });
        return *this;
    }

    template <class H>
    MessageMapBuilder& ON_MESSAGE(unsigned int message, H handler)
    {
        map_.AddMessage(message, [handler](CmdTarget& target, WPARAM wParam, LPARAM lParam) {
            return static_cast<LRESULT>(std::invoke(handler, static_cast<T&>(target), wParam, lParam));
        });
        return *this;
    }

    MessageMap Build() { return std::move(map_); }

private:
    MessageMap map_;
};

}  // namespace platform::ui
