// Two workstations on one data folder, each with the journal it loaded: when one has closed, purged,
// changed or deleted a posting, the other's change or deletion of it writes nothing and says why.
#include "ScriptedDialogs.h"
#include "TestUtil.h"

#include "ledger/JournalReload.h"
#include "ledger/PostingRules.h"
#include "ledger/Session.h"
#include "ledger/Work.h"
#include "maintenance/PeriodClosing.h"
#include "maintenance/Purge.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tarvel;
using testutil::record;

namespace {

// The sale gets a fixed ID so that each test can name it; the other posting is written without
// one, as no test acts on it.
const QString kSale = QStringLiteral("{00000000-0000-0000-0000-00000000005A}");

// One operator at one computer. The journal is loaded in the constructor, so the session knows the
// file as it stood at that moment, and a later write by another Workstation leaves its list stale.
// The tests rely on this: both must be built before either acts.
struct Workstation {
    Session session;
    ScriptedDialogs dialogs;

    Workstation(const QString& dataDir, const QString& name) {
        session.DataDir = dataDir;
        session.clock = [] { return QDateTime(QDate(2026, 3, 20), QTime(9, 0)); };
        session.WorkStart = testutil::dt(QStringLiteral("01.01.2026"));
        session.WorkEnd = testutil::dt(QStringLiteral("31.03.2026")) + kEndOfDay;
        session.OperatorName = name;
        session.AdminMode = true;
        session.PlanCountList = {QStringLiteral("51 = Банк"), QStringLiteral("62 = Покупатели"),
                                 QStringLiteral("90 = Продажи")};
        // Comes last, as the data folder and the rest of the session have to be set before the
        // journal is read.
        loadLiveJournal(session, dialogs);
    }

    // Builds a posting with the sale's own date and accounts, 62 to 90, so that a changed version
    // differs in its sum and still counts as a sale below. QString::number keeps six significant
    // digits: 1000 gives "1000", but 1234567 would give "1.23457e+06", so keep the sums short.
    TJournalRecord typed(double sum) const {
        PostingInput in;
        in.date = QStringLiteral("10.02.26");
        in.debet = QStringLiteral("62");
        in.credit = QStringLiteral("90");
        in.sum = QString::number(sum);
        return buildPosting(session, in, QDate(2026, 2, 10));
    }
    // Puts the session in the state of an open change before saving. That state is not reset here,
    // which lets a test check what savePosting left in it.
    SaveResult change(const QString& id, double sum) {
        session.EditMode = EditMode::Change;
        session.EditedID = id;
        return savePosting(session, typed(sum), dialogs);
    }
};

} // namespace

class TestWorkstations : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_data;

    QString journal() const { return m_data + QStringLiteral("Journal.zelt"); }

private slots:
    void initTestCase() { testutil::useRussianLocale(); }

    void init() {
        // Each data row gets its own folder: "close there, change here" becomes
        // "/close_there,_change_here/". The replace touches only this part, not the temporary
        // path. A test without rows has no tag, so it uses the temporary folder itself. The
        // closing slash is needed because file names are appended directly.
        m_data = m_dir.path() + QStringLiteral("/%1/").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), '_');
        // Tests without data rows share a folder, so what the previous one wrote must go first.
        QDir(m_data).removeRecursively();
        QDir().mkpath(m_data);
        testutil::writeFile(m_data + QStringLiteral("PlanCount.bin"),
                            testutil::listBytes({QStringLiteral("51 = Банк"), QStringLiteral("62 = Покупатели"),
                                                 QStringLiteral("90 = Продажи")}));
        testutil::writeFile(m_data + QStringLiteral("AnalitPlan.bin"), {});
        // The sale lies in February and the payment in March, so a period can end between them.
        // Only the sale has debit 62 and credit 90, and the tests recognise it by that pair.
        testutil::writeJournal(
            journal(),
            {record(
                 {.date = QStringLiteral("10.02.2026 10:00:00"), .debet = 62, .credit = 90, .sum = 500, .id = kSale}),
             record({.date = QStringLiteral("12.03.2026 10:00:00"), .debet = 51, .credit = 62, .sum = 200})});
    }

    // Four actions elsewhere times two actions here give eight rows.
    void actOnAPostingGoneElsewhere_data() {
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("change");
        for (const char* other : {"close", "purge", "change", "delete"})
            for (const bool change : {true, false})
                QTest::newRow(qPrintable(
                    QStringLiteral("%1 there, %2 here").arg(QLatin1String(other), change ? "change" : "delete")))
                    << QString::fromLatin1(other) << change;
    }

    void actOnAPostingGoneElsewhere() {
        QFETCH(QString, other);
        QFETCH(bool, change);
        Workstation a(m_data, QStringLiteral("Иванов"));
        Workstation b(m_data, QStringLiteral("Петров"));
        QCOMPARE(a.session.JournalList.count(), 2);

        if (other == QLatin1String("close")) {
            // The period now ends with February, so it takes in the sale of 10 February and leaves
            // out the posting of 12 March.
            b.session.WorkEnd = testutil::dt(QStringLiteral("28.02.2026")) + kEndOfDay;
            QCOMPARE(ClosePeriod(b.session, QStringLiteral("АКТ"), b.dialogs).status, ClosingOutcome::Closed);
        } else if (other == QLatin1String("purge")) {
            // Deleting only marks the record in the file, so the purge has to follow for the
            // record itself to go.
            QCOMPARE(deletePosting(b.session, kSale, b.dialogs), DeleteResult::Marked);
            QCOMPARE(PurgeJournal(journal(), b.dialogs).status, PurgeOutcome::Purged);
        } else if (other == QLatin1String("change")) {
            QCOMPARE(b.change(kSale, 600), SaveResult::Stored);
        } else {
            QCOMPARE(deletePosting(b.session, kSale, b.dialogs), DeleteResult::Marked);
        }
        // Taken after the other workstation has finished, so any later difference comes from the
        // refused action.
        const QByteArray after = testutil::readFile(journal());

        if (change) {
            QCOMPARE(a.change(kSale, 1000), SaveResult::NotLive);
            QCOMPARE(a.dialogs.texts(), QStringList{kChangedElsewhereText});
            // Still the change the window holds: a second OK is refused the same way.
            QVERIFY(a.session.EditMode == EditMode::Change);
            QCOMPARE(a.session.EditedID, kSale);
        } else {
            QCOMPARE(deletePosting(a.session, kSale, a.dialogs), DeleteResult::NotLive);
            // The question comes before the refusal, so the operator has confirmed by the time the
            // posting is found to be gone.
            QCOMPARE(a.dialogs.texts(), (QStringList{kDeleteQuestionText, kDeletedElsewhereText}));
        }
        QCOMPARE(testutil::readFile(journal()), after);

        // Read anew, the list holds what the file holds and nothing counts the sale twice.
        loadLiveJournal(a.session, a.dialogs);
        int sales = 0;
        for (const TJournalRecord* r : a.session.JournalList)
            sales += r->Debet == 62 && r->Credit == 90;
        // A change elsewhere leaves its new version of 600 as the one sale; after closing, purging
        // or deleting none is left.
        QCOMPARE(sales, other == QLatin1String("change") ? 1 : 0);
    }

    // The same change from both: the first is stored, the second refused; one live version stays.
    void bothChangeTheSamePosting() {
        Workstation a(m_data, QStringLiteral("Иванов"));
        Workstation b(m_data, QStringLiteral("Петров"));
        QCOMPARE(b.change(kSale, 600), SaveResult::Stored);
        QCOMPARE(a.change(kSale, 700), SaveResult::NotLive);
        const QList<TJournalRecord> file = testutil::readJournal(journal());
        // A change marks the old record and appends the new one: two records plus one make three.
        // A fourth would mean that the refused change was written too.
        QCOMPARE(file.size(), 3);
        int live = 0;
        for (const TJournalRecord& r : file)
            live += !r.deleted() && r.Debet == 62 && r.Credit == 90;
        QCOMPARE(live, 1);
        // The appended record is at index 2 and holds the 600 stored first, not the 700 refused.
        QCOMPARE(file.at(2).sum().toLongDouble(), 600.0L);
    }

    // Nothing happened elsewhere: the change and the deletion act as ever.
    void undisturbedChangeAndDeletion() {
        Workstation a(m_data, QStringLiteral("Иванов"));
        QCOMPARE(a.change(kSale, 700), SaveResult::Stored);
        QVERIFY(a.dialogs.entries.isEmpty());
        const QList<TJournalRecord> file = testutil::readJournal(journal());
        QCOMPARE(file.size(), 3);
        QVERIFY(file.at(0).deleted());
        // The ID is read from the appended record, not assumed to be still kSale. The deletion
        // then runs without a reload, so the session's own list must already hold the new version.
        const QString changed = file.at(2).ID.text();
        QCOMPARE(deletePosting(a.session, changed, a.dialogs), DeleteResult::Marked);
        QVERIFY(testutil::readJournal(journal()).at(2).deleted());
        // Deleted here already, the posting is not deleted again.
        a.dialogs.clear();
        QCOMPARE(deletePosting(a.session, changed, a.dialogs), DeleteResult::NotLive);
    }
};

QTEST_GUILESS_MAIN(TestWorkstations)
#include "tst_workstations.moc"
