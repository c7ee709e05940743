/*
 * Plays one scripted edit on each of two reference windows, A first and B second, then compares
 * the data file, B's list in memory, B's visible rows and the messages B was shown. A Book holds
 * what differs between the two lists, a Pair sets up two sessions over one folder, and run() turns
 * an Op into menu actions and dialog input. Both windows are made before either edits, so B acts
 * on a stale list; the expected results rest on that order. The later tests replace A's part with
 * a second OK, a hand-edited file or a held lock.
 */
#include "ledger/FileLock.h"
#include "ledger/ReferenceLists.h"
#include "ledger/Session.h"
#include "ledger/Work.h"
#include "reference/AnalitPlanUnit.h"
#include "reference/PlanCountUnit.h"
#include "reference/ReferenceListWindow.h"

#include "ReferenceFixture.h"

#include <QtTest>

#include <memory>

// Two workstations on one data folder, each with its own reference window and the list it loaded at
// start: what one of them adds, changes or deletes is neither lost nor brought back by the other.

namespace {

using reftest::listBytes;

// Pointers to members let one test body serve both lists: `path` is called on a session and `list`
// picks the field to compare. `lines` must stand in the order in which the loader returns them,
// because expected files are built from it by index.
struct Book {
    const char* tag;
    std::unique_ptr<ReferenceListWindow> (*make)(Session&, UserDialogs&);
    QString (Session::*path)() const;
    QStringList Session::*list;
    const char* listName;
    tarvel::ListLoader load;
    QStringList lines;
};

// The rows edit lines[1], account 51, and keep lines[0] and lines[2] as neighbours that must
// survive.
const Book kChart = {
    "chart",
    [](Session& s, UserDialogs& d) -> std::unique_ptr<ReferenceListWindow> {
        // The lambda captures nothing, so it converts to the plain function pointer in Book. Its
        // return type is spelled out because make_unique gives a pointer to the derived window,
        // which would not match that signature.
        return std::make_unique<TfmPlanCount>(s, d);
    },
    &Session::planCountPath,
    &Session::PlanCountList,
    "lbPlanCount",
    &tarvel::LoadPlanCount,
    {QStringLiteral("50 = Касса"), QStringLiteral("51 = Расчетные счета"),
     QStringLiteral("60 = Расчеты с поставщиками")},
};

const Book kCounterparties = {
    "counterparty",
    [](Session& s, UserDialogs& d) -> std::unique_ptr<ReferenceListWindow> {
        return std::make_unique<TfmAnalitPlan>(s, d);
    },
    &Session::analitPlanPath,
    &Session::AnalitPlanList,
    "lbAnalitPlan",
    &tarvel::LoadAnalitPlan,
    {QStringLiteral("3 = Иванов"), QStringLiteral("7 = Петров")},
};

using Station = reftest::Fixture<ReferenceListWindow>;

// Workstation A owns the folder; B starts on it at the same time, so both hold the same list.
struct Pair {
    // A reference, so the Book has to outlive the Pair; both books are constants at namespace
    // scope.
    const Book& book;
    Station a;
    // Declared after `a`, hence destroyed before it: B's window and session are gone by the time
    // A, the folder's owner, is torn down.
    Station b;
    // B gets no lines and no maker here, so its window is left to the constructor body, once the
    // session points at A's folder.
    explicit Pair(const Book& bk) : book(bk), a(bk.lines, bk.path, bk.listName, bk.make), b({}, bk.path, bk.listName) {
        // Must come before the window is made, or B would start on a folder other than A's.
        b.session.DataDir = a.session.DataDir;
        b.w = bk.make(b.session, b.dialogs);
    }
    // Reads the disk through the program's own loader rather than from either session. A failed
    // load gives an empty list, which no test here expects, so it shows up as a mismatch.
    QStringList fileLines() const {
        QStringList l;
        return book.load(l, (a.session.*book.path)(), nullptr) ? l : QStringList();
    }
};

enum class Kind { Add, Change, Delete };
// One user edit as data. The number stays text so that a row can type "052" exactly so; a deletion
// leaves the description empty.
struct Op {
    Kind kind;
    QString number;
    QString description; // typed into edPComment, as it is
};

// The line is looked up in the station's own window, so B can still select a line that A has
// already deleted from the file.
void select(const Station& s, const QString& number) {
    s.w->selectLine(s.w->find(number));
}

// Goes through the same actions and buttons as a user. The code after trigger() fills in the
// dialog, so opening it must not block. A deletion presses no OK: its confirmation goes through
// the scripted dialogs instead.
void run(const Station& s, const Op& op) {
    switch (op.kind) {
    case Kind::Add:
        s.action("mmAdd")->trigger();
        s.type(op.number, op.description);
        s.ok();
        break;
    case Kind::Change:
        select(s, op.number);
        s.action("mmEdit")->trigger();
        // Replaces the whole description and leaves the number alone, so a change is always made
        // to the line that was selected.
        s.edPComment()->setText(op.description);
        s.ok();
        break;
    case Kind::Delete:
        select(s, op.number);
        s.action("mmDelete")->trigger();
        break;
    }
}

Op add(const char* n, const QString& d) {
    return {Kind::Add, QLatin1String(n), d};
}
// The description is what follows the equals sign, its space included: " Банк" on account 51 is
// expected as "51 = Банк". An addition is given "Валюта" without the space and still ends up as
// "52 = Валюта".
Op change(const char* n, const QString& d) {
    return {Kind::Change, QLatin1String(n), d};
}
Op del(const char* n) {
    return {Kind::Delete, QLatin1String(n), {}};
}

const QString kNotDeleted = QStringLiteral("Запись не удалена");
const QString kNotChanged = QStringLiteral("Изменение не сохранено");
// Expected after a clash with a changed line, but not after one with a deleted line, where there
// is nothing left to write over.
const QString kOkAgain = QStringLiteral("\r\nЧтобы записать свое описание, нажмите OK еще раз.");

} // namespace

// Lets Op travel through the test table as a QVariant. The macro has to stand at global scope,
// which is why it follows the closed namespace.
Q_DECLARE_METATYPE(Op)

class TestReferenceWorkstations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testutil::useRussianLocale(); }

    // A acts first; B, with the list it loaded before, acts second. `file` is the file's lines after B,
    // as a load reads them; `told` is what B is told.
    void secondWorkstationSeesTheFirstOnesEdit_data() {
        QTest::addColumn<const Book*>("book");
        QTest::addColumn<Op>("first");
        QTest::addColumn<Op>("second");
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<QStringList>("told");
        const QString bank = QStringLiteral("51 = Банк");
        const QString accounts = kChart.lines[1];
        const QString question = QStringLiteral("Удалить запись?\r\n") + accounts;
        // Builds the chart around account 51: an empty middle gives the two lines left after its
        // deletion, {bank} the three lines after its change.
        const auto chart = [](QStringList middle) {
            return QStringList{kChart.lines[0]} + middle + QStringList{kChart.lines[2]};
        };
        const QString exists = QStringLiteral("Счет с таким номером уже существует!");
        // B never loaded 52, yet its save must keep it: 52 lands between 51 and 60, and B's own 62
        // after 60.
        QTest::newRow("chart/both add") << &kChart << add("52", QStringLiteral("Валюта"))
                                        << add("62", QStringLiteral("Покупатели"))
                                        << QStringList{kChart.lines[0], accounts, QStringLiteral("52 = Валюта"),
                                                       kChart.lines[2], QStringLiteral("62 = Покупатели")}
                                        << QStringList{};
        // "052" clashes with A's "52", so numbers are compared by value and against the file, not
        // against B's older list.
        QTest::newRow("chart/both add one number")
            << &kChart << add("52", QStringLiteral("Валюта")) << add("052", QStringLiteral("Другое"))
            << QStringList{kChart.lines[0], accounts, QStringLiteral("52 = Валюта"), kChart.lines[2]}
            << QStringList{exists};
        QTest::newRow("chart/change, then add")
            << &kChart << change("51", QStringLiteral(" Банк")) << add("62", QStringLiteral("Покупатели"))
            << (chart({bank}) + QStringList{QStringLiteral("62 = Покупатели")}) << QStringList{};
        // B's list still holds 51 when it adds 62; writing that list out whole would bring the
        // deleted line back.
        QTest::newRow("chart/delete, then add")
            << &kChart << del("51") << add("62", QStringLiteral("Покупатели"))
            << (chart({}) + QStringList{QStringLiteral("62 = Покупатели")}) << QStringList{};
        // The question quotes the line as B loaded it, and the refusal then quotes the line as A
        // left it. The file keeps A's version.
        QTest::newRow("chart/change, then delete")
            << &kChart << change("51", QStringLiteral(" Банк")) << del("51") << chart({bank})
            << QStringList{question, tarvel::lineChangedElsewhereText(bank, kNotDeleted)};
        QTest::newRow("chart/delete, then change")
            << &kChart << del("51") << change("51", QStringLiteral(" Касса-2")) << chart({})
            << QStringList{tarvel::lineDeletedElsewhereText(accounts, kNotChanged)};
        QTest::newRow("chart/both change")
            << &kChart << change("51", QStringLiteral(" Банк")) << change("51", QStringLiteral(" Касса-2"))
            << chart({bank}) << QStringList{tarvel::lineChangedElsewhereText(bank, kNotChanged) + kOkAgain};
        // The last argument is empty because B's deletion has no failed outcome to report: the
        // line is already gone, as B wanted.
        QTest::newRow("chart/both delete") << &kChart << del("51") << del("51") << chart({})
                                           << QStringList{question, tarvel::lineDeletedElsewhereText(accounts, {})};

        const QString ivanov = kCounterparties.lines[0];
        const QString petrov = kCounterparties.lines[1];
        const QString sidorov = QStringLiteral("7 = Сидоров");
        const QString abramov = QStringLiteral("12 = Абрамов");
        const QString codeQuestion = QStringLiteral("Удалить запись?\r\n") + petrov;
        // Code 12 is expected ahead of 3, so this list is not in numeric order, and an added line
        // may land at the top.
        QTest::newRow("counterparty/both add")
            << &kCounterparties << add("12", QStringLiteral("Абрамов")) << add("9", QStringLiteral("Сидоров"))
            << QStringList{abramov, ivanov, petrov, QStringLiteral("9 = Сидоров")} << QStringList{};
        QTest::newRow("counterparty/both add one code")
            << &kCounterparties << add("12", QStringLiteral("Абрамов")) << add("12", QStringLiteral("Другой"))
            << QStringList{abramov, ivanov, petrov}
            << QStringList{QStringLiteral("Аналитический код 12 уже существует!")};
        QTest::newRow("counterparty/change, then add")
            << &kCounterparties << change("7", QStringLiteral(" Сидоров")) << add("12", QStringLiteral("Абрамов"))
            << QStringList{abramov, ivanov, sidorov} << QStringList{};
        QTest::newRow("counterparty/delete, then add")
            << &kCounterparties << del("7") << add("12", QStringLiteral("Абрамов")) << QStringList{abramov, ivanov}
            << QStringList{};
        QTest::newRow("counterparty/change, then delete")
            << &kCounterparties << change("7", QStringLiteral(" Сидоров")) << del("7") << QStringList{ivanov, sidorov}
            << QStringList{codeQuestion, tarvel::lineChangedElsewhereText(sidorov, kNotDeleted)};
        QTest::newRow("counterparty/delete, then change")
            << &kCounterparties << del("7") << change("7", QStringLiteral(" Козлов")) << QStringList{ivanov}
            << QStringList{tarvel::lineDeletedElsewhereText(petrov, kNotChanged)};
        QTest::newRow("counterparty/both change")
            << &kCounterparties << change("7", QStringLiteral(" Сидоров")) << change("7", QStringLiteral(" Козлов"))
            << QStringList{ivanov, sidorov}
            << QStringList{tarvel::lineChangedElsewhereText(sidorov, kNotChanged) + kOkAgain};
        // B is still asked about the line it sees, and learns after that question that the line no
        // longer exists.
        QTest::newRow("counterparty/both delete")
            << &kCounterparties << del("7") << del("7") << QStringList{ivanov}
            << QStringList{codeQuestion, tarvel::lineDeletedElsewhereText(petrov, {})};
    }
    void secondWorkstationSeesTheFirstOnesEdit() {
        QFETCH(const Book*, book);
        QFETCH(Op, first);
        QFETCH(Op, second);
        QFETCH(QStringList, file);
        QFETCH(QStringList, told);
        Pair p(*book);
        QVERIFY(p.a.show() && p.b.show());
        run(p.a, first);
        // Checks that A met no conflict: a deletion asks its one question, while an addition or a
        // change says nothing.
        QCOMPARE(p.a.dialogs.texts().size(), first.kind == Kind::Delete ? 1 : 0);
        run(p.b, second);
        // Compares the whole sequence of texts, so an extra message or a different order fails as
        // well.
        QCOMPARE(p.b.dialogs.texts(), told);
        QCOMPARE(p.fileLines(), file);
        // B shows the file as it now stands; a refused entry keeps its dialog open with what was typed.
        QCOMPARE(p.b.session.*book->list, file);
        // The visible rows are compared apart from the session's list, since a window could update
        // one and leave the other stale.
        QCOMPARE(p.b.shown(), file);
        // A refused deletion has no entry dialog to keep open. For an addition or a change, any
        // message in these rows means a refusal.
        const bool refusedInDialog = second.kind != Kind::Delete && !told.isEmpty();
        QCOMPARE(p.b.dlg()->isVisible(), refusedInDialog);
        if (refusedInDialog)
            QCOMPARE(p.b.edPComment()->text(), second.description);
    }

    // Refused once, B has seen the line as it now is: OK again writes B's description over it.
    void changeAgainAfterSeeingTheOtherChange_data() {
        QTest::addColumn<const Book*>("book");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("file");
        QTest::newRow("chart") << &kChart << "51"
                               << QStringList{kChart.lines[0], QStringLiteral("51 = Касса-2"), kChart.lines[2]};
        QTest::newRow("counterparty") << &kCounterparties << "3"
                                      << QStringList{QStringLiteral("3 = Касса-2"), kCounterparties.lines[1]};
    }
    void changeAgainAfterSeeingTheOtherChange() {
        QFETCH(const Book*, book);
        QFETCH(QString, number);
        QFETCH(QStringList, file);
        Pair p(*book);
        // Kept in a variable so that constData() points at live bytes in both calls below.
        const QByteArray n = number.toLatin1();
        run(p.a, change(n.constData(), QStringLiteral(" Банк")));
        run(p.b, change(n.constData(), QStringLiteral(" Касса-2")));
        // The one message is the refusal; the count must still be one after the second OK, which
        // shows that the overwrite went through without another warning.
        QCOMPARE(p.b.dialogs.texts().size(), 1);
        p.b.ok();
        QCOMPARE(p.b.dialogs.texts().size(), 1);
        QVERIFY(!p.b.dlg()->isVisible());
        QCOMPARE(p.fileLines(), file);
        QCOMPARE(p.b.session.*book->list, file);
    }

    // A line written into the file by hand since B loaded it, which no load can read, is told once when
    // B's add reads the file anew; the save then leaves it out, as the note says.
    void unreadableLineFoundOnSavingIsTold() {
        Pair p(kChart);
        const QString path = (p.a.session.*kChart.path)();
        testutil::writeFile(path, listBytes(kChart.lines + QStringList{QStringLiteral("Касса")}));
        run(p.b, add("99", QStringLiteral("Прочие")));
        // By now the first save has dropped the bad line, so this second reading finds nothing to
        // report and the count of messages stays at one.
        run(p.b, add("98", QStringLiteral("Прочие")));
        QCOMPARE(p.b.dialogs.entries.size(), 1);
        QCOMPARE(p.b.dialogs.entries.first().kind, ScriptedDialogs::Information);
        QVERIFY2(p.b.dialogs.entries.first().text.contains(QStringLiteral("строка 4: «Касса»")),
                 qPrintable(p.b.dialogs.entries.first().text));
        // 98 was added last but stands before 99, so the save puts lines in order instead of
        // appending them. The parentheses around the braces keep the macro from splitting its
        // argument at the comma.
        QCOMPARE(p.fileLines(),
                 kChart.lines + QStringList({QStringLiteral("98 = Прочие"), QStringLiteral("99 = Прочие")}));
    }

    // Another workstation holds the list's lock: the add asks as a busy journal does. Given up, nothing is
    // written and the dialog keeps what was typed; retried once the lock is free, the line is written.
    void busyListAsksBeforeWriting_data() {
        QTest::addColumn<const Book*>("book");
        QTest::addColumn<bool>("retry");
        for (const Book* b : {&kChart, &kCounterparties}) {
            QTest::addRow("%s/given up", b->tag) << b << false;
            QTest::addRow("%s/retried", b->tag) << b << true;
        }
    }
    void busyListAsksBeforeWriting() {
        QFETCH(const Book*, book);
        QFETCH(bool, retry);
        Pair p(*book);
        const QString path = (p.a.session.*book->path)();
        // Held through a pointer so that the callback below can release the lock in the middle of
        // B's save.
        auto held = std::make_unique<FileLock>(path);
        QVERIFY(held->locked());
        p.b.dialogs.answers = {retry};
        // Frees the lock as soon as B is asked, in both rows. With the answer "no" the file
        // therefore stays as it was because B gave up, not because it was still locked.
        p.b.dialogs.onQuestion = [&](const QString&) { held.reset(); };
        run(p.b, add("99", QStringLiteral("Прочие")));
        // Exactly one question: the retry finds the lock free and does not ask again.
        QCOMPARE(p.b.dialogs.texts(), QStringList{tarvel::kJournalBusyText});
        QCOMPARE(p.b.dialogs.entries.first().kind, ScriptedDialogs::Question);
        QStringList expected = book->lines;
        if (retry)
            expected << QStringLiteral("99 = Прочие");
        QCOMPARE(p.fileLines(), expected);
        // The dialog closes when the line was written and stays open when the user gave up.
        QCOMPARE(p.b.dlg()->isVisible(), !retry);
        if (!retry)
            QCOMPARE(p.b.edPComment()->text(), QStringLiteral("Прочие"));
    }
};

QTEST_MAIN(TestReferenceWorkstations)
#include "tst_referenceworkstations.moc"
