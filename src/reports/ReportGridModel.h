#pragma once

#include "reports/TextTable.h"

#include <QAbstractTableModel>

// A report grid: a report's TextTable shown as it is, the table's header as the grid's fixed row. The
// texts are made by the report's computation; the model only hands them out, so a report of a million
// rows is shown as soon as it is computed.
class ReportGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ReportGridModel(QObject* parent = nullptr);

    void setTable(TextTable table);
    const TextTable& table() const { return m_table; }

    // In model rows (the first row below the header is 0); empty outside the table.
    QString cellText(int row, int column) const { return m_table.text(row + 1, column); }
    // Amounts flush right, so that their digits line up; every other text flush left.
    Qt::Alignment textAlignment(int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    TextTable m_table;
};
