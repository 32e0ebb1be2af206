// Small document, view, frame and application classes for the framework's tests.
#pragma once

#include <QApplication>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/FileOps.h"
#include "platform/ui/Application.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/MessageMapBuilder.h"
#include "platform/ui/SingleDocTemplate.h"
#include "platform/ui/View.h"

namespace Fixtures {

using namespace platform::ui;

// Every target answers this command with "not mine", so the routing visits all.
constexpr CommandId kTraceCommand = 900;

inline std::vector<std::string>& Trace()
{
    static std::vector<std::string> trace;
    return trace;
}

// A document holding one text, stored as the whole file.
class TextDocument : public Document {
public:
    std::string text;
    bool failSave = false;
    bool emptyBeforeFailing = false;  // a failed open that already dropped the old contents
    int saves = 0;

    bool OnNewDocument() override
    {
        if (!Document::OnNewDocument()) return false;
        text.clear();
        return true;
    }
    bool OnOpenDocument(const std::string& path) override
    {
        std::optional<std::string> read = platform::ReadWholeFile(path);
        if (!read || read->rfind("TEXT:", 0) != 0) {
            if (emptyBeforeFailing) {
                text.clear();
                SetModifiedFlag(true);
            }
            return false;
        }
        Document::OnOpenDocument(path);
        text = read->substr(5);
        return true;
    }
    bool OnSaveDocument(const std::string& path) override
    {
        ++saves;
        if (failSave) return false;
        if (!platform::WriteFileAtomically(path, "TEXT:" + text)) return false;
        return Document::OnSaveDocument(path);
    }

    const MessageMap& GetMessageMap() const override
    {
        static const MessageMap map = MessageMapBuilder<TextDocument>(Document::GetMessageMap())
                                          .ON_COMMAND_EX(kTraceCommand,
                                                         [](TextDocument&, CommandId) {
                                                             Trace().push_back("document");
                                                             return false;
                                                         })
                                          .Build();
        return map;
    }
};

class RecordingView : public View {
public:
    using View::View;
    std::vector<std::pair<View*, std::intptr_t>> updates;
    int initialUpdates = 0;
    std::vector<bool> activations;

    void OnUpdate(View* sender, std::intptr_t hint) override { updates.emplace_back(sender, hint); }
    void OnInitialUpdate() override { ++initialUpdates; }
    void OnActivateView(bool activate, View* activated, View* deactivated) override
    {
        activations.push_back(activate);
        View::OnActivateView(activate, activated, deactivated);
    }

    const MessageMap& GetMessageMap() const override
    {
        static const MessageMap map = MessageMapBuilder<RecordingView>(View::GetMessageMap())
                                          .ON_COMMAND_EX(kTraceCommand,
                                                         [](RecordingView&, CommandId) {
                                                             Trace().push_back("view");
                                                             return false;
                                                         })
                                          .Build();
        return map;
    }
};

class TestFrame : public FrameWindow {
public:
    std::function<void(TestFrame&)> onDestroy;
    bool failCreate = false;

    const MessageMap& GetMessageMap() const override
    {
        static const MessageMap map = MessageMapBuilder<TestFrame>(FrameWindow::GetMessageMap())
                                          .ON_COMMAND_EX(kTraceCommand,
                                                         [](TestFrame&, CommandId) {
                                                             Trace().push_back("frame");
                                                             return false;
                                                         })
                                          .Build();
        return map;
    }

protected:
    int OnCreate(const CreateContext* context) override
    {
        if (failCreate) return -1;
        return FrameWindow::OnCreate(context);
    }
    void OnDestroy() override
    {
        if (onDestroy) onDestroy(*this);
    }
};

class TestApp : public Application {
public:
    TestApp() { SetAppName("Quorin"); }

    const MessageMap& GetMessageMap() const override
    {
        static const MessageMap map = MessageMapBuilder<TestApp>(Application::GetMessageMap())
                                          .ON_COMMAND_EX(kTraceCommand,
                                                         [](TestApp&, CommandId) {
                                                             Trace().push_back("application");
                                                             return false;
                                                         })
                                          .Build();
        return map;
    }
};

// A template of the fixture classes; `configure` adjusts each new frame.
inline std::unique_ptr<SingleDocTemplate> MakeTemplate(std::function<void(TestFrame&)> configure = {})
{
    SingleDocTemplate::DocStrings strings;
    strings.filterName = "Return Files (*.qa6)";
    strings.filterExt = ".qa6";
    return std::make_unique<SingleDocTemplate>(
        strings, [] { return std::make_unique<TextDocument>(); },
        [configure]() -> FrameWindow* {
            auto* frame = new TestFrame;
            frame->SetTitle("Quorin 2016");
            if (configure) configure(*frame);
            return frame;
        },
        [](QWidget* parent) -> View* { return new RecordingView(parent); });
}

// Runs deferred deletions (frames and views end with deleteLater).
inline void FlushDeletes()
{
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace Fixtures
