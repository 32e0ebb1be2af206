// The one details button beside a field of a page the program draws itself:
// its picture says whether the field has line-item details; a click asks the
// window it stands in for the focused field's details (command 115) and
// then gives the focus back to the window that had it.
#pragma once

#include <QPointer>
#include <QWidget>
#include <string>

#include "modules/interface/FormRec.h"
#include "platform/ui/Window.h"

class CDIBButton;
class CTipWnd;
class CTaxModuleManager;

class CTaxDetailsWnd : public QWidget, public platform::ui::Window {
    Q_OBJECT

public:
    static constexpr int kControlId = 346;

    // Made hidden, as a child of the window whose commands it sends.
    explicit CTaxDetailsWnd(QWidget* parent);
    ~CTaxDetailsWnd() override;

    // Shows the button for the field (the address of its copy and its id);
    // `focusReturn` gets the focus back after a click. A field whose module,
    // copy or field cannot be found leaves the window as it is.
    void UpdateState(CTaxModuleManager* host, const FormRec& field, QWidget* focusReturn);

    bool ShowsHasDetails() const { return hasDetails_; }
    // The picture on show ("160" with details, "158" without).
    const std::string& Picture() const { return picture_; }
    CDIBButton* DetailsButton() const { return details_; }
    // The tip over the button; empty elsewhere (window coordinates). The
    // pointer over the button shows it in the tip window.
    std::string ToolTipAt(const QPoint& point) const;
    CTipWnd* TipWindow() const;

    bool OnCommand(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    CDIBButton* details_ = nullptr;
    QPointer<QWidget> focusReturn_;
    bool hasDetails_ = false;
    std::string picture_;
    QPointer<CTipWnd> tip_;
};
