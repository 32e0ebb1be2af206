// The interview view. For now it shows which return is open and the question it was asked to start with; the interview pages and the forms come later.
#pragma once

#include <string>

#include "platform/ui/View.h"

class QLabel;

class CTaxView : public platform::ui::View {
    Q_OBJECT

public:
    // Start question (wParam flags, lParam const StartRequest*).
    static constexpr unsigned int kStartQuestionMessage = 0x814;
    // The question the view is asked to start with.
    struct StartRequest {
        std::string script;
        std::string question;
    };

    explicit CTaxView(QWidget* parent = nullptr);
    ~CTaxView() override;

    // Script + "_" + question of the last start request; "IV_USInterview_Step1"
    // until one comes.
    const std::string& GetStartQuestion() const { return startQuestion_; }
    int GetStartFlags() const { return startFlags_; }

    // The return type's form name ("1040" ...; empty for none).
    static std::string ReturnTypeName(int returnType);
    // What the view shows: the return type, the file and the note.
    std::string GetText() const;

    void OnUpdate(platform::ui::View* sender, std::intptr_t hint) override;
    const platform::ui::MessageMap& GetMessageMap() const override;

private:
    platform::ui::LRESULT OnCommitField(platform::ui::WPARAM, platform::ui::LPARAM);
    platform::ui::LRESULT OnIdleUpdate(platform::ui::WPARAM, platform::ui::LPARAM);
    platform::ui::LRESULT OnStartQuestion(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam);
    void Refresh();

    QLabel* label_;
    std::string startQuestion_ = "IV_USInterview_Step1";
    int startFlags_ = 0;
};
