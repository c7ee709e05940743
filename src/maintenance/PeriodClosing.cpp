#include "PeriodClosing.h"

#include "JournalRewrite.h"
#include "NewFile.h"

#include "ledger/FileUtil.h"
#include "ledger/Loading.h"
#include "ledger/ReferenceLists.h"
#include "ledger/Session.h"
#include "ledger/Work.h"
#include "ledger/fast/PartedRead.h"
#include "ledger/fast/PlainPath.h"
#include "ledger/fast/Real48Sum.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tarvel {

namespace {

// What the balances take of a record: its accounts, counterparties and amount, as they lie in it.
struct Figures {
    quint16 Debet;
    quint16 AnalitDebet;
    quint16 Credit;
    quint16 AnalitCredit;
    std::uint8_t SumBytes[6];
};
static_assert(sizeof(Figures) == 14 && offsetof(TJournalRecord, SumBytes) - offsetof(TJournalRecord, Debet) == 8);

Figures figuresOf(const TJournalRecord& r) {
    Figures f;
    std::memcpy(&f, &r.Debet, sizeof f);
    return f;
}

// One running balance per account and counterparty (code 0: none), in the order of the chart and, within
// an account, of the counterparty list. A pair that the lists name twice has one balance, or it would
// be carried forward twice. Every account of the chart has a balance for every code of the list, so a
// pair's balance is found through two tables of the 16-bit numbers, without hashing.
class Balances {
public:
    Balances(const QStringList& planCount, const QStringList& analitPlan)
        : m_row(std::size_t(1) << 16, -1), m_column(std::size_t(1) << 16, -1) {
        addCode(0);
        for (const QString& line : analitPlan)
            if (const auto code = number(line))
                addCode(*code);
        for (const QString& line : planCount) {
            const auto account = number(line);
            if (account && m_row[*account] < 0) {
                m_row[*account] = int(m_accounts.size());
                m_accounts.push_back(*account);
            }
        }
        m_sums.resize(m_accounts.size() * m_codes.size());
    }

    // Adds the amount to the debit side's balance and takes it from the credit side's; every balance
    // after every posting the same bytes as with Real48's + and -.
    void post(const Figures& r) {
        const Real48 sum = Real48::fromBytes(r.SumBytes);
        if (const std::ptrdiff_t i = index(r.Debet, r.AnalitDebet); i >= 0)
            m_sums[std::size_t(i)].add(sum);
        if (const std::ptrdiff_t i = index(r.Credit, r.AnalitCredit); i >= 0)
            m_sums[std::size_t(i)].add(-sum);
    }

    struct Entry {
        quint16 account;
        quint16 code;
        Real48 balance;
    };
    // visit(entry) for every balance in that order; false as soon as visit returns false.
    template <class Visit> bool forEach(const Visit& visit) const {
        for (std::size_t a = 0; a < m_accounts.size(); ++a)
            for (std::size_t c = 0; c < m_codes.size(); ++c)
                if (!visit(Entry{m_accounts[a], m_codes[c], m_sums[a * m_codes.size() + c].value()}))
                    return false;
        return true;
    }

private:
    std::ptrdiff_t index(quint16 account, quint16 code) const {
        const int row = m_row[account];
        const int column = m_column[code];
        return row < 0 || column < 0 ? -1 : std::ptrdiff_t(row) * std::ptrdiff_t(m_codes.size()) + column;
    }

    // The line's code part as a 16-bit number; a code that is none matches no record.
    static std::optional<quint16> number(const QString& line) {
        qint64 value = 0;
        if (!tryParseInteger(LineCode(line), &value) || value < 0 || value > 0xFFFF)
            return std::nullopt;
        return quint16(value);
    }

    void addCode(quint16 code) {
        if (m_column[code] >= 0)
            return;
        m_column[code] = int(m_codes.size());
        m_codes.push_back(code);
    }

    std::vector<int> m_row, m_column; // by account and by code: its place in m_accounts and m_codes, or -1
    std::vector<quint16> m_accounts, m_codes;
    std::vector<Real48Sum> m_sums; // account-major
};

// The live records of the period posted block by block, in file order, on a thread of their own while the
// closing reads and writes the next records; on the plain path, or without a thread, at once. The
// thread gets their figures only, so that the records stay in the cache of the thread that reads them.
class Posting {
public:
    Posting(Balances& balances, size_t blockSize) : m_balances(balances), m_blockSize(blockSize) {
        if (!kPlainPath) {
            try {
                m_blocks.resize(kBlocks * blockSize);
                m_thread = std::thread(&Posting::run, this);
                m_threaded = true;
            } catch (const std::system_error&) {
            } catch (const std::bad_alloc&) {
            }
        }
        if (!m_threaded)
            m_blocks.resize(blockSize);
    }
    ~Posting() {
        if (!m_threaded)
            return;
        {
            const std::lock_guard<std::mutex> held(m_lock);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    Posting(const Posting&) = delete;
    Posting& operator=(const Posting&) = delete;

    // Room for the next block of figures, once the thread has posted what it held there.
    Figures* next() {
        if (!m_threaded)
            return m_blocks.data();
        std::unique_lock<std::mutex> held(m_lock);
        m_changed.wait(held, [this] { return m_handed - m_posted < kBlocks; });
        return m_blocks.data() + (m_handed % kBlocks) * m_blockSize;
    }
    // The first `count` figures of the block next() gave are to be posted.
    void post(size_t count) {
        if (!m_threaded) {
            postBlock(m_blocks.data(), count);
            return;
        }
        {
            const std::lock_guard<std::mutex> held(m_lock);
            m_counts[m_handed % kBlocks] = count;
            ++m_handed;
        }
        m_changed.notify_all();
    }
    // Once every block is posted: the text of the error that stopped the posting, or empty.
    QString finish() {
        if (m_threaded) {
            std::unique_lock<std::mutex> held(m_lock);
            m_changed.wait(held, [this] { return m_posted == m_handed; });
        }
        return m_error;
    }

private:
    static constexpr size_t kBlocks = 4;

    void postBlock(const Figures* block, size_t count) {
        if (!m_error.isEmpty())
            return;
        try {
            for (size_t i = 0; i < count; ++i)
                m_balances.post(block[i]);
        } catch (const Error& e) {
            // An amount beyond the range of the format: the closing stops, nothing replaced.
            m_error = e.text();
        }
    }

    void run() {
        std::unique_lock<std::mutex> held(m_lock);
        for (;;) {
            m_changed.wait(held, [this] { return m_posted < m_handed || m_stop; });
            if (m_stop)
                return;
            const size_t slot = m_posted % kBlocks;
            const size_t count = m_counts[slot];
            held.unlock();
            postBlock(m_blocks.data() + slot * m_blockSize, count);
            held.lock();
            ++m_posted;
            m_changed.notify_all();
        }
    }

    Balances& m_balances;
    const size_t m_blockSize;
    std::vector<Figures> m_blocks;
    std::array<size_t, kBlocks> m_counts{};
    QString m_error; // the thread's until finish() returns
    std::mutex m_lock;
    std::condition_variable m_changed;
    size_t m_handed = 0, m_posted = 0; // blocks
    bool m_stop = false;
    bool m_threaded = false;
    std::thread m_thread;
};

// What every carry-forward record of one closing shares: its date, document, comment and operator.
TJournalRecord carryForwardBase(TDateTime date, const QString& documentNumber) {
    TJournalRecord r = TJournalRecord::zero();
    r.Data = date;
    r.NumDoc.setText(documentNumber);
    r.Comment.setText(kCarryForwardComment);
    r.IfDel = 0;
    r.User.setText(kCarryForwardUser);
    return r;
}

void carryForward(const Balances::Entry& e, const TJournalRecord& base, TJournalRecord& r) {
    r = base;
    if (e.balance.toDouble() > 0) {
        r.Debet = e.account;
        r.AnalitDebet = e.code;
        r.setSum(e.balance);
    } else {
        r.Credit = e.account;
        r.AnalitCredit = e.code;
        r.setSum(-e.balance);
    }
    const std::array<char, 38> id = NewRecordIDBytes();
    r.ID.setBytes(QByteArrayView(id.data(), qsizetype(id.size())));
}

// "§" after the operator's name, where the field has room; every other byte stays as it was.
void markClosed(TJournalRecord& r) {
    if (r.User.length < r.User.capacity)
        r.User.chars[r.User.length++] = char(0xA7);
}

ClosingOutcome failed(const QString& error) {
    return {ClosingOutcome::Failed, error, {}};
}

} // namespace

QString closedPeriodText(TDateTime workStart, TDateTime workEnd) {
    return QStringLiteral("Период c %1 по %2 закрыт!").arg(formatDate(workStart), formatDate(workEnd));
}

QString closedFileName(const fileutil::Folder& closedDir, const QDate& today) {
    const QString base = formatDate(today);
    QString name = base + QStringLiteral(".zelt");
    for (int n = 2; fileutil::entryExistsAt(closedDir.fd(), name); ++n)
        name = base + QStringLiteral("-%1.zelt").arg(n);
    return name;
}

namespace {

// The ID of the first record of every closed file, and the file. A closing interrupted after its
// closed file was put in place, but before the new journal was, leaves that file beside the old
// journal, which still holds all its records; no finished closing leaves a record of its closed file
// in the journal.
bool firstClosedIds(const fileutil::Folder& closedDir, QHash<QByteArray, QString>* ids, QString* error) {
    for (const QString& name : closedDir.fileNames()) {
        if (!name.endsWith(QStringLiteral(".zelt")))
            continue;
        fileutil::Fd fd(fileutil::openFileAt(closedDir.fd(), name, closedDir.filePath(name), O_RDONLY, error));
        if (!fd.valid())
            return false;
        TJournalRecord first;
        const ssize_t n = ::pread(fd.get(), &first, sizeof first, 0);
        if (n < 0) {
            *error = fileutil::systemError(QStringLiteral("Не удается прочитать"), closedDir.filePath(name));
            return false;
        }
        if (n == ssize_t(sizeof first))
            ids->insert(first.ID.bytes().toByteArray(), name);
    }
    return true;
}

} // namespace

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

    // Closed/ is never followed through a link: the closed history and the lists go into the real folder.
    fileutil::Folder closedDir;
    QString error;
    if (!closedDir.open(session.DataDir, kClosedFolderName, fileutil::Folder::CreateMissing, &error))
        return failed(error);
    QHash<QByteArray, QString> firstIds;
    if (!firstClosedIds(closedDir, &firstIds, &error))
        return failed(error);
    // Under the journal's lock no other instance closes meanwhile, so the free name stays free.
    NewFile closed(closedDir, closedFileName(closedDir, session.today()));
    if (!closed.create())
        return failed(closed.error());

    Balances balances(session.PlanCountList, session.AnalitPlanList);
    const TDateTime end = session.WorkEnd;
    // The first live record after the period, from which on the second reading starts; none: no second.
    qint64 firstLater = -1;
    QString interrupted;
    {
        // Read a buffer's worth at a time straight into the closed file's buffer and marked there; a
        // record after the period is left out, the ones after it moved up. The live records' figures go
        // to the posting meanwhile, so that the records stay in the cache of the thread that reads them.
        constexpr size_t kBlock = NewFile::kRoomSize / sizeof(TJournalRecord);
        const qint64 records = rewrite.oldRecords();
        Posting posting(balances, size_t(std::min<qint64>(records, qint64(kBlock))));
        for (qint64 first = 0; first < records; first += qint64(kBlock)) {
            const size_t n = size_t(std::min<qint64>(qint64(kBlock), records - first));
            auto* const block =
                static_cast<TJournalRecord*>(closed.room(n * sizeof(TJournalRecord), alignof(TJournalRecord)));
            if (!block)
                return failed(closed.error());
            if (!rewrite.readOldAt(first, n, block))
                return failed(rewrite.error());
            Figures* const figures = posting.next();
            size_t kept = 0, posted = 0;
            for (size_t i = 0; i < n; ++i) {
                TJournalRecord& r = block[i];
                if (!firstIds.isEmpty() && interrupted.isEmpty()) {
                    const QByteArrayView id = r.ID.bytes();
                    interrupted = firstIds.value(QByteArray::fromRawData(id.data(), id.size()));
                }
                if (r.Data > end) {
                    if (firstLater < 0 && !r.deleted())
                        firstLater = first + qint64(i);
                    continue;
                }
                if (!r.deleted())
                    figures[posted++] = figuresOf(r);
                markClosed(r);
                if (kept != i)
                    block[kept] = r;
                ++kept;
            }
            closed.add(kept * sizeof(TJournalRecord));
            posting.post(posted);
            // Only the records from the first later one on are read again.
            rewrite.readNoMoreBefore(firstLater < 0 ? first + qint64(n) : firstLater);
        }
        if (const QString overflow = posting.finish(); !overflow.isEmpty())
            return failed(overflow);
    }
    // The closed file of an interrupted closing of this journal is written anew in its place, not beside
    // it, so that each closed record stands once in Closed/.
    if (!interrupted.isEmpty())
        closed.setTarget(interrupted);

    // The carry-forward records made straight in the new journal's buffer, a buffer's worth at a time,
    // each buffer's in parts at once: making their identifiers takes most of the time.
    const TJournalRecord base = carryForwardBase(end, documentNumber);
    std::vector<Balances::Entry> pending;
    pending.reserve(JournalRewrite::kRoomRecords);
    const auto carry = [&] {
        if (pending.empty())
            return true;
        TJournalRecord* const out = rewrite.room(pending.size());
        if (!out)
            return false;
        forEachStretch(pending.size(), loadParts(qint64(pending.size()), 1024), [&](size_t first, size_t end) {
            for (size_t i = first; i < end; ++i)
                carryForward(pending[i], base, out[i]);
        });
        rewrite.add(pending.size());
        pending.clear();
        return true;
    };
    const bool carried = balances.forEach([&](const Balances::Entry& e) {
        if (e.balance.isZero())
            return true;
        pending.push_back(e);
        return pending.size() < JournalRewrite::kRoomRecords || carry();
    }) && carry();
    if (!carried)
        return failed(rewrite.error());
    const bool copied =
        firstLater < 0 ||
        rewrite.readOld([&](const TJournalRecord& r) { return !(r.Data > end) || r.deleted() || rewrite.write(r); },
                        firstLater);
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
            // A closed file put in place of an interrupted closing's stays: it holds what that one held.
            if (interrupted.isEmpty())
                closed.removeCommitted();
            return failed(rewrite.error());
        }
        return {ClosingOutcome::Closed, rewrite.error(), closed.target()};
    }

    // Copies of the lists the balances were taken from; a failed one does not undo the closing.
    QString ignored;
    copyFileInto(session.planCountPath(), closedDir, session.PlanCountFileName, &ignored);
    copyFileInto(session.analitPlanPath(), closedDir, session.AnalitPlanFileName, &ignored);
    return {ClosingOutcome::Closed, {}, closed.target()};
}

} // namespace tarvel
