#pragma once

#include "ledger/Types.h"

#include <QAbstractTableModel>

#include <vector>

class Session;
class TJournalList;
struct TJournalRecord;

// The journal table of the main window: the postings of the reporting period and one empty row after
// them. It keeps only the list positions of the shown records; a cell's text is made when it is asked
// for, so a period of a million postings opens at once.
class JournalGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        ColData,
        ColNumDoc,
        ColDebet,
        ColCredit,
        ColSum,
        ColComment,
        ColAnalitDebet,
        ColAnalitCredit,
        ColUser,
        ColID,
        ColumnCount
    };

    explicit JournalGridModel(const Session& session, QObject* parent = nullptr);

    // Rebuilds the rows from the session's list for its reporting period.
    void fill(bool showDeleted);
    // Whether the last fill showed the deleted records too (the register's view).
    bool showsDeleted() const { return m_showDeleted; }
    // No posting rows, only the empty one (before the list is emptied under the model).
    void clear();

    // The list positions of the records that belong in the table, in list order.
    static void selectRows(const TJournalList& list, TDateTime reportStart, TDateTime reportEnd, bool showDeleted,
                           std::vector<int>& rows);

    int postingCount() const { return int(m_rows.size()); }
    int emptyRow() const { return postingCount(); }
    // The record behind a posting row; null for the empty row.
    const TJournalRecord* recordAt(int row) const;
    QString cellText(int row, int column) const;
    // The posting row whose ID is exactly `id`; -1 when none is shown.
    int rowOfId(const QString& id) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const Session& m_session;
    std::vector<int> m_rows;
    bool m_showDeleted = false;
};
