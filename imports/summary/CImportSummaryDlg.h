// "Import Successful!": the forms another return brought in, with boxes to
// tick the unwanted ones and delete them.
#pragma once

#include "imports/summary/ImportSummaryModel.h"
#include "platform/ui/Dialog.h"

class CTaxModuleManager;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CImportSummaryDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 980;
    static constexpr int kTree = 1002;
    static constexpr int kDeleteSelected = 1011;
    static constexpr const char* kIntro =
        "Here is a summary of the forms we have imported for you.  You may delete forms that you do not need for "
        "this tax year by checking the box to the left of the form and clicking the \"Delete\" button.  When you "
        "are finished reviewing, click the \"Done\" button.";

    explicit CImportSummaryDlg(CTaxModuleManager& host, QWidget* parent = nullptr);

    QTreeWidget* Tree() const { return tree_; }
    const Imports::ImportSummaryModel& Model() const { return model_; }
    // Delete Selected Forms as the button does: one question, then the
    // ticked copies go through the forms' one deletion and the tree is
    // built again from the return.
    void OnDeleteSelected();

protected:
    bool OnInitDialog() override;

private:
    void FillTree();
    // The model's ticks shown on the boxes.
    void ShowTicks();
    void OnItemChanged(QTreeWidgetItem* item);

    CTaxModuleManager& host_;
    Imports::ImportSummaryModel model_;
    QTreeWidget* tree_ = nullptr;
    QPushButton* done_ = nullptr;
    // Set while the dialog changes boxes itself.
    bool showing_ = false;
};
