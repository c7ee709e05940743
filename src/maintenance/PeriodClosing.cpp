#include "PeriodClosing.h"

#include "JournalRewrite.h"
#include "NewFile.h"

#include "ledger/FileUtil.h"
#include "ledger/Loading.h"
#include "ledger/ReferenceLists.h"
#include "ledger/Session.h"
#include "ledger/Work.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <vector>

namespace tarvel {

namespace {

// One running balance per account and counterparty (code 0: none), in the order of the chart and, within
// an account, of the counterparty list. A pair that the lists name twice has one balance, or it would
// be carried forward twice.
class Balances {
public:
    Balances(const QStringList& planCount, const QStringList& analitPlan) {
        std::vector<quint16> codes{0};
        for (const QString& line : analitPlan)
            if (const auto code = number(line))
                codes.push_back(*code);
        for (const QString& line : planCount) {
            const auto account = number(line);
            if (!account)
                continue;
            for (quint16 code : codes)
                add(*account, code);
        }
    }

    // Adds the amount to the debit side's balance and takes it from the credit side's.
    void post(const TJournalRecord& r) {
        const Real48 sum = r.sum();
        if (const auto it = m_index.constFind(key(r.Debet, r.AnalitDebet)); it != m_index.constEnd())
            m_entries[size_t(*it)].balance += sum;
        if (const auto it = m_index.constFind(key(r.Credit, r.AnalitCredit)); it != m_index.constEnd())
            m_entries[size_t(*it)].balance -= sum;
    }

    struct Entry {
        quint16 account;
        quint16 code;
        Real48 balance;
    };
    const std::vector<Entry>& entries() const { return m_entries; }

private:
    static quint32 key(quint16 account, quint16 code) { return quint32(account) << 16 | code; }

    // The line's code part as a 16-bit number; a code that is none matches no record.
    static std::optional<quint16> number(const QString& line) {
        qint64 value = 0;
        if (!tryParseInteger(LineCode(line), &value) || value < 0 || value > 0xFFFF)
            return std::nullopt;
        return quint16(value);
    }

    void add(quint16 account, quint16 code) {
        const quint32 k = key(account, code);
        if (m_index.contains(k))
            return;
        m_index.insert(k, int(m_entries.size()));
        m_entries.push_back({account, code, Real48()});
    }

    std::vector<Entry> m_entries;
    QHash<quint32, int> m_index;
};

TJournalRecord carryForward(const Balances::Entry& e, TDateTime date, const QString& documentNumber) {
    TJournalRecord r = TJournalRecord::zero();
    r.Data = date;
    r.NumDoc.setText(documentNumber);
    if (e.balance.toDouble() > 0) {
        r.Debet = e.account;
        r.AnalitDebet = e.code;
        r.setSum(e.balance);
    } else {
        r.Credit = e.account;
        r.AnalitCredit = e.code;
        r.setSum(-e.balance);
    }
    r.Comment.setText(kCarryForwardComment);
    r.ID.setText(NewRecordID());
    r.IfDel = 0;
    r.User.setText(kCarryForwardUser);
    return r;
}

// "§" after the operator's name, where the field has room; every other byte stays as it was.
TJournalRecord closedCopy(const TJournalRecord& r) {
    TJournalRecord c = r;
    if (c.User.length < c.User.capacity)
        c.User.chars[c.User.length++] = char(0xA7);
    return c;
}

ClosingOutcome failed(const QString& error) {
    return {ClosingOutcome::Failed, error, {}};
}

} // namespace

QString closedPeriodText(TDateTime workStart, TDateTime workEnd) {
    return QStringLiteral("Период c %1 по %2 закрыт!").arg(formatDate(workStart), formatDate(workEnd));
}

QString closedFilePath(const QString& dataDir, const QDate& today) {
    const QString base = dataDir + kClosedDirName + formatDate(today);
    QString path = base + QStringLiteral(".zelt");
    for (int n = 2; fileutil::entryExists(path); ++n)
        path = base + QStringLiteral("-%1.zelt").arg(n);
    return path;
}

ClosingOutcome ClosePeriod(const Session& session, const QString& documentNumber, UserDialogs& dialogs) {
    JournalRewrite rewrite(session.journalPath());
    switch (rewrite.begin(dialogs)) {
    case JournalRewrite::Begun:
        break;
    case JournalRewrite::NoJournal:
        return {ClosingOutcome::NoJournal, {}, {}};
    case JournalRewrite::Cancelled:
        return {ClosingOutcome::Cancelled, {}, {}};
    case JournalRewrite::Failed:
        return failed(rewrite.error());
    }

    const QString closedDir = session.DataDir + kClosedDirName;
    if (!fileutil::makePath(closedDir))
        return failed(fileutil::systemError(QStringLiteral("Не удается создать папку"), closedDir));
    // Under the journal's lock no other instance closes meanwhile, so the free name stays free.
    NewFile closed(closedFilePath(session.DataDir, session.today()));
    if (!closed.create())
        return failed(closed.error());

    Balances balances(session.PlanCountList, session.AnalitPlanList);
    const TDateTime end = session.WorkEnd;
    try {
        const bool read = rewrite.readOld([&](const TJournalRecord& r) {
            if (r.Data > end)
                return true;
            const TJournalRecord copy = closedCopy(r);
            if (!closed.write(&copy, sizeof copy))
                return false;
            if (!r.deleted())
                balances.post(r);
            return true;
        });
        if (!read)
            return failed(rewrite.error().isEmpty() ? closed.error() : rewrite.error());
    } catch (const Error& e) {
        // An amount beyond the range of the format; nothing has been replaced.
        return failed(e.text());
    }

    for (const Balances::Entry& e : balances.entries())
        if (!e.balance.isZero() && !rewrite.write(carryForward(e, end, documentNumber)))
            return failed(rewrite.error());
    const bool copied =
        rewrite.readOld([&](const TJournalRecord& r) { return !(r.Data > end) || r.deleted() || rewrite.write(r); });
    if (!copied)
        return failed(rewrite.error());

    // The closed file first: once the new journal is in place, every record it no longer holds must be on
    // the disk in the closed file.
    if (!closed.commit()) {
        if (closed.committed())
            closed.removeCommitted();
        return failed(closed.error());
    }
    if (!rewrite.commit()) {
        if (!rewrite.committed()) {
            closed.removeCommitted();
            return failed(rewrite.error());
        }
        return {ClosingOutcome::Closed, rewrite.error(), closed.target()};
    }

    // Copies of the lists the balances were taken from; a failed one does not undo the closing.
    QString ignored;
    copyFileSafely(session.planCountPath(), closedDir + session.PlanCountFileName, &ignored);
    copyFileSafely(session.analitPlanPath(), closedDir + session.AnalitPlanFileName, &ignored);
    return {ClosingOutcome::Closed, {}, closed.target()};
}

} // namespace tarvel
