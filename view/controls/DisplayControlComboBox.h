// A flat combo box whose drop-down is a popup list with hot tracking of the
// row under the mouse (CListOnlyDialog); it can remember the user's last
// choice in the settings (section Settings, key <name>_ComboLastChoice).
// The owner (the forms explorer's filter bar) is told of every new choice.
#pragma once

#include <QComboBox>
#include <QWidget>
#include <string>

class DisplayControlComboBox;
class QTreeWidget;

// What the combo box asks of the window that owns it.
class IDisplayComboOwner {
public:
    virtual ~IDisplayComboOwner() = default;
    // A new choice was made.
    virtual void ApplyFilter(bool refresh) = 0;
    // A window laid over the combo (a bitmap button of the bar); a click on
    // it cancels instead of opening the list. Null when there is none.
    virtual QWidget* OverlayWindow() { return nullptr; }
    virtual void OnOverlayCancel() {}
};

// The popup list: one column, no header, single selection, the row under
// the mouse highlighted. Losing activation (a click elsewhere) closes it.
class CListOnlyDialog : public QWidget {
    Q_OBJECT

public:
    explicit CListOnlyDialog(QWidget* parent = nullptr);

    void SetCombo(DisplayControlComboBox* combo) { combo_ = combo; }
    // The index of the new row.
    int AddItem(const std::string& text);
    void DeleteAllItems();
    int ItemCount() const;
    // The first row whose text is exactly `text` becomes the chosen one.
    void SetSelection(const std::string& text);
    // Moves the choice by `step` rows, not beyond the first or last row;
    // the chosen text afterwards.
    std::string MoveSelection(int step);
    const std::string& GetSelectedText() const { return chosen_; }
    std::string GetItemText(int row) const;
    // The text of the row under a point of the list, "ERROR" when none.
    std::string TextAtPoint(const QPoint& point) const;
    // The user chose a row: the combo is told and the popup closes.
    void Choose(const std::string& text);
    int RowHeight() const;
    QTreeWidget* List() const { return list_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ClosePopup();

    std::string chosen_;
    DisplayControlComboBox* combo_ = nullptr;
    QTreeWidget* list_ = nullptr;
};

class DisplayControlComboBox : public QComboBox {
    Q_OBJECT

public:
    static constexpr const char* kSettingsSection = "Settings";
    static constexpr const char* kKeySuffix = "_ComboLastChoice";

    DisplayControlComboBox(const std::string& name, bool remember, QWidget* parent = nullptr);
    ~DisplayControlComboBox() override;

    void SetOwner(IDisplayComboOwner* owner) { owner_ = owner; }
    // Appends a row to the list; the first row also becomes the choice.
    void AddChoice(const std::string& text);
    void Clear();
    void SetChoice(const std::string& text);
    std::string GetChoice() const { return currentText().toStdString(); }
    void SelectFirst();
    // With remembering on: the stored choice, the first row when it is gone.
    void RestoreLastChoice();
    void SaveChoice();
    // With remembering on, forgets the choice stored under the old name.
    void SetName(const std::string& name);
    const std::string& GetName() const { return name_; }
    void SetRemember(bool remember) { remember_ = remember; }
    void SetOverlayCheck(bool check) { overlayCheck_ = check; }
    void SetCustomPaint(bool custom) { customPaint_ = custom; update(); }

    // Opens the popup list under the combo.
    void ShowPopup();
    void showPopup() override { ShowPopup(); }
    CListOnlyDialog& Popup() const { return *popup_; }
    // The popup's choice was made (the list tells its combo).
    void OnChoiceMade();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Open(const QPoint& point);
    void ShowChoice(const std::string& text);
    void Chosen(const std::string& text);
    std::string SettingKey() const { return name_ + kKeySuffix; }

    IDisplayComboOwner* owner_ = nullptr;
    bool customPaint_ = true;
    bool overlayCheck_ = false;
    std::string name_;
    bool remember_ = false;
    CListOnlyDialog* popup_ = nullptr;
};
