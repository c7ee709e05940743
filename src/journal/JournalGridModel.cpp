/*
 * Turns the session's record list into table rows. A fill keeps the list positions that pass the
 * period, deletion and carry-forward tests; a later cell request goes from row to position to
 * record, and the text is formatted on the spot. The model owns no records and holds only a
 * reference to the session, which must outlive it. Since rows are positions, a changed list needs
 * a new fill before the rows can be relied on.
 */
#include "JournalGridModel.h"

#include "ledger/Money.h"
#include "ledger/Session.h"
#include "ledger/TextCodec.h"

#include <QLocale>

namespace {

// Indexed by Column, so the order must follow the enum. A caption too many does not compile, but
// one too few leaves a null pointer at the end, which shows as a blank heading.
const char* const kCaptions[JournalGridModel::ColumnCount] = {
    "Дата", "Документ", "Дебет", "Кредит", "Сумма", "Комментарий", "НаимДТ", "НаимКТ", "Оператор", "",
};

} // namespace

JournalGridModel::JournalGridModel(const Session& session, QObject* parent)
    : QAbstractTableModel(parent), m_session(session) {}

// Both ends of the period are inclusive. With five records, where position 1 is marked deleted and
// position 3 lies outside the period, the result is {0, 2, 4} without showDeleted and {0, 1, 2, 4}
// with it.
void JournalGridModel::selectRows(const TJournalList& list, TDateTime reportStart, TDateTime reportEnd,
                                  bool showDeleted, std::vector<int>& rows) {
    rows.clear();
    const auto& items = list.items();
    const int n = int(items.size());
    for (int i = 0; i < n; ++i) {
        const TJournalRecord* r = items[size_t(i)];
        // Written so that a record with a damaged date (NaN) stays out.
        if (!(r->Data >= reportStart && r->Data <= reportEnd))
            continue;
        if (r->IfDel != 0 && !showDeleted)
            continue;
        // Carry-forward records stay out in both views, whatever showDeleted says.
        if (r->isCarryForward())
            continue;
        rows.push_back(i);
    }
}

void JournalGridModel::fill(bool showDeleted) {
    // m_rows may change only between the begin and end calls: views drop their indexes here and
    // read the row count again afterwards.
    beginResetModel();
    m_showDeleted = showDeleted;
    selectRows(m_session.JournalList, m_session.ReportStart, m_session.ReportEnd, showDeleted, m_rows);
    endResetModel();
}

void JournalGridModel::clear() {
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

const TJournalRecord* JournalGridModel::recordAt(int row) const {
    if (row < 0 || row >= postingCount())
        return nullptr;
    // The check below catches a list that became shorter. After a reorder the position is still in
    // range but may lead to another record.
    const int i = m_rows[size_t(row)];
    // The list may have changed under the table until the next fill.
    if (i >= m_session.JournalList.count())
        return nullptr;
    return m_session.JournalList.at(i);
}

QString JournalGridModel::cellText(int row, int column) const {
    const TJournalRecord* r = recordAt(row);
    if (!r)
        return QString();
    switch (column) {
    case ColData:
        return tarvel::formatDate(r->Data);
    case ColNumDoc:
        return r->NumDoc.text();
    case ColDebet:
        return QString::number(r->Debet);
    case ColCredit:
        return QString::number(r->Credit);
    case ColSum:
        return tarvel::FormatMoney(r->sum().toLongDouble(), QLocale());
    case ColComment:
        return r->Comment.text();
    case ColAnalitDebet:
        return tarvel::formatAnalit(r->AnalitDebet);
    case ColAnalitCredit:
        return tarvel::formatAnalit(r->AnalitCredit);
    case ColUser:
        return r->User.text();
    case ColID:
        return r->ID.text();
    default:
        return QString();
    }
}

int JournalGridModel::rowOfId(const QString& id) const {
    // An empty ID is refused first, so it cannot match a record whose own ID is empty. Text that
    // code page 1251 cannot hold cannot equal stored bytes either.
    if (id.isEmpty() || !tarvel::cp1251::canEncode(id))
        return -1;
    // Encoded once before the scan, so each row costs only a byte comparison; the first match
    // wins.
    const QByteArray wanted = tarvel::cp1251::encode(id);
    for (int row = 0; row < postingCount(); ++row) {
        const TJournalRecord* r = recordAt(row);
        if (r && r->ID.bytes() == QByteArrayView(wanted))
            return row;
    }
    return -1;
}

int JournalGridModel::rowCount(const QModelIndex& parent) const {
    // Three postings give four rows, the empty one being row 3. A valid parent gets 0 because
    // table cells have no children.
    return parent.isValid() ? 0 : postingCount() + 1;
}

int JournalGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant JournalGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return QVariant();
    // The document number and the comment may be longer than their columns: in full as the tip.
    if (role == Qt::ToolTipRole && (index.column() == ColNumDoc || index.column() == ColComment)) {
        const QString text = cellText(index.row(), index.column());
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue((index.column() == ColSum ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    // The empty last row has no record, so cellText returns an empty string for it.
    return cellText(index.row(), index.column());
}

QVariant JournalGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QVariant();
    return QString::fromUtf8(kCaptions[section]);
}

Qt::ItemFlags JournalGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
