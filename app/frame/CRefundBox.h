// The refund box of the interview view: the federal button over the state
// button, each with a caption ("Federal Refund:") and an amount ("$1,234"),
// rewritten only when an amount or a state changed. Both are as wide as the
// wider amount needs, never narrower than their faces.
#pragma once

#include <QWidget>

#include "app/frame/RefundDisplay.h"

class CDIBButton;

class CRefundBox : public QWidget {
    Q_OBJECT

public:

    explicit CRefundBox(QWidget* parent = nullptr);

    // Makes the two buttons; false when a face does not load.
    bool Create();
    // Whether a pass with this key must read the modules: false while the
    // host's figures and the view's inputs stand as at the last reading.
    bool ReadingDue(const Refund::ReadingKey& key) { return reads_.Due(key); }
    // The readings of the modules taken so far.
    int ReadingCount() const { return reads_.Count(); }
    // One pass over the readings; answers whether a text changed. The
    // buttons' width may change with it (ColumnWidth).
    bool Apply(const Refund::Readings& readings);
    // The buttons' width.
    int ColumnWidth() const;

    CDIBButton* FederalButton() const { return federal_; }
    CDIBButton* StateButton() const { return state_; }
    // The module the state button shows ("CA"), "total" for the states'
    // sum; empty while it shows none.
    const std::string& StateName() const { return box_.StateName(); }

signals:
    void command(int id);

private:
    // Both buttons as wide as the wider text needs.
    void FitText();

    CDIBButton* federal_ = nullptr;
    CDIBButton* state_ = nullptr;
    Refund::RefundBox box_;
    Refund::ReadingGate reads_;
};
