/*
 * Feeds the client list's table to a Qt view, with rows that may be filled well after their number
 * is known. setColumns() and setCount() set the shape and blank every row; setRows() then fills
 * single rows and tells the view what to repaint. Texts are picked by the columns of the moment,
 * so rows must be posted again after either of the first two.
 */
#include "clientmgr/view/ClientListModel.h"

namespace ClientMgr {

ClientListModel::ClientListModel(QObject* parent) : QAbstractTableModel(parent) {}

void ClientListModel::setColumns(const std::vector<Tax::ClientMgrColumnRec>& columns)
{
    beginResetModel();
    columns_.clear();
    // The name is both the header and the key for finding a row's text, so a column without one is
    // dropped.
    for (const Tax::ClientMgrColumnRec& column : columns)
        if (!column.Name.empty()) columns_.push_back(column);
    // Texts are stored by column position and would appear under the wrong headers; the number of
    // rows stays.
    for (Row& row : rows_) row = Row{};
    endResetModel();
}

// Rows are inserted and removed rather than the model reset, so the header
// keeps the widths the user gave the columns.
void ClientListModel::setCount(int count)
{
    const int old = static_cast<int>(rows_.size());
    count = count < 0 ? 0 : count;
    if (count < old) {
        // Qt's ranges include both ends: going from 5 rows to 3 removes 3 to 4. The vector must
        // change between the begin and end calls.
        beginRemoveRows({}, count, old - 1);
        rows_.resize(static_cast<std::size_t>(count));
        endRemoveRows();
    } else if (count > old) {
        beginInsertRows({}, old, count - 1);
        rows_.resize(static_cast<std::size_t>(count));
        endInsertRows();
    }
    // Rows that stay are blanked too, since they may now stand for other clients. The signal is
    // needed even when the count is unchanged.
    for (Row& row : rows_) row = Row{};
    if (count > 0 && !columns_.empty())
        emit dataChanged(index(0, 0), index(count - 1, static_cast<int>(columns_.size()) - 1));
}

void ClientListModel::setRows(const std::vector<RowTexts>& rows)
{
    for (const RowTexts& posted : rows) {
        // A row posted for a longer, earlier list can lie past the end by now; it is skipped.
        if (posted.row < 0 || posted.row >= static_cast<int>(rows_.size()) || posted.key.empty()) continue;
        Row& row = rows_[static_cast<std::size_t>(posted.row)];
        row.key = posted.key;
        row.texts.clear();
        for (const Tax::ClientMgrColumnRec& column : columns_) {
            const auto text = posted.texts.find(column.Name);
            // A missing text still takes its place as an empty one, so later columns do not shift.
            row.texts.push_back(text == posted.texts.end() ? QString() : QString::fromStdString(text->second));
        }
        if (!columns_.empty())
            emit dataChanged(index(posted.row, 0), index(posted.row, static_cast<int>(columns_.size()) - 1));
    }
}

std::string ClientListModel::keyAt(int row) const
{
    if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
    return rows_[static_cast<std::size_t>(row)].key;
}

// Finds only rows already filled, so -1 can also mean not posted yet. Pass a non-empty key, as
// blank rows hold an empty one.
int ClientListModel::rowOfKey(const std::string& key) const
{
    for (std::size_t row = 0; row < rows_.size(); ++row)
        if (rows_[row].key == key) return static_cast<int>(row);
    return -1;
}

int ClientListModel::rowCount(const QModelIndex& parent) const
{
    // Cells of a table have no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ClientListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant ClientListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    const auto column = static_cast<std::size_t>(index.column());
    // A blanked row has no texts although its columns exist, hence the bounds check.
    return column < row.texts.size() ? QVariant(row.texts[column]) : QVariant(QString());
}

QVariant ClientListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers fall to Qt's default, which numbers them from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= static_cast<int>(columns_.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromStdString(columns_[static_cast<std::size_t>(section)].Name);
}

}  // namespace ClientMgr
