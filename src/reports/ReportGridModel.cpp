/*
 * Serves a finished TextTable to Qt's views as a read-only grid. setTable replaces the whole table
 * inside a model reset, after which the views ask again for counts, texts and alignment. Row 0 of
 * the table's text() is the header, so model row 0 reads text row 1.
 */
#include "ReportGridModel.h"

ReportGridModel::ReportGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void ReportGridModel::setTable(TextTable table) {
    // The reset makes views drop indexes and selections that belong to the old table.
    beginResetModel();
    m_table = std::move(table);
    endResetModel();
}

Qt::Alignment ReportGridModel::textAlignment(int column) const {
    return (m_table.isAmount(column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

int ReportGridModel::rowCount(const QModelIndex& parent) const {
    // Cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_table.rows.size());
}

int ReportGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_table.columnCount();
}

QVariant ReportGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(textAlignment(index.column()));
    if (role != Qt::DisplayRole)
        return QVariant();
    return cellText(index.row(), index.column());
}

QVariant ReportGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QVariant();
    return m_table.text(0, section);
}

Qt::ItemFlags ReportGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
