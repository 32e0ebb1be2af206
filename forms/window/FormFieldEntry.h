#pragma once

#include <QFont>
#include <QPointer>
#include <QRect>
#include <QString>
#include <memory>
#include <string>

#include "forms/edit/IEditOwner.h"
#include "forms/window/FormItemEntry.h"

class CCalendarWnd;
class CFormCombo;
class CMaskedEdit;
class ICalcField;
class CTipWnd;
class QObject;
class QToolButton;

namespace Forms {
class ProgramEntryServices;
}

// Typing on a form window: the current item and moves in tab order (item
// numbers), the edit and choice overlays laid over one item at a time,
// storing what was typed when an item is left or a commit is asked
// (checked by field kind and written through the module with the
// user-entry marks), the entry hint, and the clicks and keys of the window.
// Every stored change goes to the host window (0x80A, and 0x83C with the
// copy), the main frame (0x80F, the field's state) and the refund snapshot.
class CDetailsWnd;

class FormFieldEntry final : public IFormItemEntry, public Forms::IEditOwner {
public:
    // Message 0x811 (lParam: a pointer to one): a value of the window's copy
    // changed outside the overlays.
    struct ChangeRecord {
        ICalcField* field = nullptr;
        // The new text (typed kinds, CalcModule::IsTypedKind); null when none
        // is given.
        const char* text = nullptr;
        // The new choice (lists).
        int listIndex = -1;
        std::uint16_t formId = 0;
    };

    explicit FormFieldEntry(CFormWnd& window);
    ~FormFieldEntry() override;
    FormFieldEntry(const FormFieldEntry&) = delete;
    FormFieldEntry& operator=(const FormFieldEntry&) = delete;

    // --- IFormItemEntry ---
    bool TabTo(CFormWnd& window, int item, bool scroll) override;
    bool LeaveItem(CFormWnd& window, int item, bool commit) override;
    platform::ui::LRESULT CommitFieldEntry(CFormWnd& window, platform::ui::WPARAM wParam,
                                           platform::ui::LPARAM lParam) override;
    bool OnMessage(CFormWnd& window, unsigned int message, platform::ui::WPARAM wParam,
                   platform::ui::LPARAM lParam, platform::ui::LRESULT& result) override;
    bool OnMousePress(CFormWnd& window, QMouseEvent* event) override;
    bool OnKeyPress(CFormWnd& window, QKeyEvent* event) override;
    void OnCurrentItemPainted(CFormWnd& window, const FormLayout::Record& record, const QRect& deviceBox) override;
    void PaintOverlayShadow(CFormWnd& window, QPainter& painter) override;
    bool OverlayShowsItem(const CFormWnd& window, int item) const override;
    void OnCloseCopy(CFormWnd& window) override;
    void OnScrolled(CFormWnd& window) override;
    void OnLayoutLoaded(CFormWnd& window) override;
    void OnExitPainted(CFormWnd& window) override;

    // --- IEditOwner ---
    void MoveItem(int how) override;
    void PlaceCurrentItem() override;
    void ShowEntryHint(int subCode, ICalcField* field) override;
    void HideEntryHint() override;
    FormRec GetFormRec() override;
    void ScrollPage(bool down) override;
    // 32776 opens a supporting form, 32780 the field's line-item details,
    // 148 the form's instructions; others go to the host window.
    void PassCommand(int command) override;
    bool IsBesideInterview() override;
    bool IsCalendarOpen() override;
    void ToggleCalendar() override;
    void CalendarFollowsEdit() override;

    // Makes the item current, leaving (with commit: storing) the old one.
    bool TabToItem(int item, bool scroll, bool commit);
    // A click at a point of the viewport (device units).
    void OnFormClick(const QPoint& point);
    // Message 0x812: the item of the field (field id 0: item 1).
    void GoToField(std::uint16_t fieldId, std::uint16_t formId);
    // Message 0x811.
    void ShowChange(const ChangeRecord* change);
    // The entry box shows its field's stored value again (a value changed
    // outside the window), unless the user is typing in it.
    void ShowStoredValue();

    CMaskedEdit& Edit() const;
    CFormCombo& Combo() const;
    // The popup calendar of the window's dates.
    CCalendarWnd& Calendar() const { return *calendar_; }
    // The details and supporting-form buttons beside the edit.
    CDetailsWnd& DetailsButtons() const;
    bool IsHintVisible() const;
    QString HintText() const;
    // The hint window under the edit (a child of the window's page area).
    CTipWnd& HintWindow() const;
    // The back button on the place a form's layout keeps for it (command
    // 138): the entry is stored first, then the program goes back.
    QToolButton& BackButton() const;
    // Where the black shadow under the edit overlay falls (device units);
    // empty while the edit shows no current item.
    QRect OverlayShadow() const;
    // Repaints where the shadow was and where it falls now.
    void InvalidateOverlayShadow();
    static constexpr int kHintWindowId = 1002;

private:
    bool LeaveDataField(ICalcField* field, bool commit, std::string& message);
    // The EIN book serves this window's payers: a form with a payer id
    // field, in a 1040 or 1041 return.
    bool KeepsEinBook() const;
    // A payer id field left: its payer's name and address from the book.
    void FillPayerFromEinBook(ICalcField* field);
    // The donee's name left on a noncash donation worksheet: the address
    // another copy holds for that donee.
    void FillDonee(ICalcField* field);
    bool StoreChoice(ICalcField* field);
    void ToggleChoice(const FormLayout::Record& record, ICalcField* field);
    void RecordBankAccountVerified(ICalcField* field);
    void RebuildTreeForFilingForm(ICalcField* field);
    void Stored();
    void RecordEditChange();
    // The details dialog for the current field; the field shows the saved total.
    void OpenDetails();
    // Places the details buttons beside the edit's box, for the field.
    void PlaceDetailsButtons(const QRect& editBox, ICalcField* field);
    void SetCurrentField(ICalcField* field);
    QRect EditRect(const QRect& deviceBox) const;
    void PlaceHint();
    void BringEditIntoView();
    void ScrollIntoView(const QRect& box);
    void UseOverlayFont(const QFont& font);
    void PlaceChoices(const QRect& box);
    static constexpr int kChoiceListHeight = 200;
    // The item box the choice overlay was last placed over.
    QRect choicesBox_;
    // The back button at the layout's "Exit" place, shown unless the host
    // is a dialog or shows no overlays; hidden without such a place.
    void PlaceBackButton();
    bool TakeBackButton(QRect& box);
    void HideItemOverlays();
    void OnBackButton();
    bool Compact() const;
    bool TakesFocus() const;
    bool WindowHasKeyboard() const;

    CFormWnd& window_;
    std::unique_ptr<Forms::ProgramEntryServices> services_;
    QPointer<CMaskedEdit> edit_;
    QPointer<CFormCombo> combo_;
    QPointer<CTipWnd> hint_;
    QPointer<CDetailsWnd> detailsButtons_;
    QPointer<QToolButton> back_;
    // Follows the edit and the details buttons so that their shadow is
    // repainted where they leave it.
    QPointer<QObject> shadowWatch_;
    QRect shadow_;
    std::unique_ptr<CCalendarWnd> calendar_;
    // Item whose overlay is placed (0: none).
    int editItem_ = 0;
    int comboItem_ = 0;
    // A load's field is being reached and the keyboard stays where it is.
    bool keyboardStays_ = false;
    // The item being reached is the copy's start: no scrolling across.
    bool keepLeftEdge_ = false;
};
