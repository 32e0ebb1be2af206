// The interview view. For now it shows which return is open; the interview pages and the forms come later.
#pragma once

#include <string>

#include "platform/ui/View.h"

class QLabel;

class CTaxView : public platform::ui::View {
    Q_OBJECT

public:
    explicit CTaxView(QWidget* parent = nullptr);
    ~CTaxView() override;

    // The return type's form name ("1040" ...; empty for none).
    static std::string ReturnTypeName(int returnType);
    // What the view shows: the return type, the file and the note.
    std::string GetText() const;

    void OnUpdate(platform::ui::View* sender, std::intptr_t hint) override;
    const platform::ui::MessageMap& GetMessageMap() const override;

private:
    platform::ui::LRESULT OnCommitField(platform::ui::WPARAM, platform::ui::LPARAM);
    platform::ui::LRESULT OnIdleUpdate(platform::ui::WPARAM, platform::ui::LPARAM);
    void Refresh();

    QLabel* label_;
};
