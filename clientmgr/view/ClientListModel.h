// The client list's table: one row per row of the controller's order, each
// empty until the controller's worker posts its texts. It holds only what was
// posted (keys and texts), never reads a client record and never sorts: the
// order is the controller's.
#pragma once

#include <QAbstractTableModel>
#include <string>
#include <vector>

#include "clientmgr/list/ClientListController.h"
#include "practice/records/PreferenceRecords.h"

namespace ClientMgr {

class ClientListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit ClientListModel(QObject* parent = nullptr);

    // The columns of the preferences, in their order; entries without a name
    // are left out. Every posted text is dropped.
    void setColumns(const std::vector<Tax::ClientMgrColumnRec>& columns);
    const std::vector<Tax::ClientMgrColumnRec>& columns() const { return columns_; }
    // A new order of `count` rows: every cell blank until its row is posted.
    void setCount(int count);
    // Texts of rows of the current order; rows outside it are ignored.
    void setRows(const std::vector<RowTexts>& rows);

    // The key the row was posted with; empty while it has no texts.
    std::string keyAt(int row) const;
    // The first row posted with `key`, else -1.
    int rowOfKey(const std::string& key) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Row {
        std::string key;
        std::vector<QString> texts;
    };

    std::vector<Tax::ClientMgrColumnRec> columns_;
    std::vector<Row> rows_;
};

}  // namespace ClientMgr
