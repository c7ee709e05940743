/*
 * Drives the counterparty window over a temporary data file and compares three things after each
 * step: the list in the session, the rows shown and the bytes on disk. They can differ on purpose,
 * because adding and changing write the file first and sort afterwards, while deleting does not
 * sort. The session's PickTarget ties the window to its dialog and to other windows: it says what
 * an OK or a double-click is for, and goes back to None once that is done.
 */
#include "ledger/Session.h"
#include "reference/AnalitPlanUnit.h"
#include "reference/CorrectAnalitPlanUnit.h"

#include "ReferenceFixture.h"

#include <QtTest>

namespace {

using reftest::listBytes;

struct Fixture : reftest::Fixture<TfmAnalitPlan> {
    explicit Fixture(const QStringList& lines)
        : reftest::Fixture<TfmAnalitPlan>(lines, &Session::analitPlanPath, "lbAnalitPlan") {}
};

// Already normalised and in order of description, so loading leaves it as it is and row 1 is the
// line with code 7.
const QStringList kList = {QStringLiteral("3 = Иванов"), QStringLiteral("7 = Петров")};

} // namespace

// What only the counterparty list does: its load and sort, and the close box that leaves a pick waiting.
// What it shares with the chart of accounts is in tst_referencewindows.cpp.
class TestAnalitPlan : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testutil::useRussianLocale(); }

    void createLoadsAndSortsTheFile() {
        Fixture f({QStringLiteral("7 =  Иванов "), QStringLiteral("3 = Абрамов"), QStringLiteral("10=Иванов")});
        // Spaces are evened out to "code = description" and the lines go by description. The two
        // equal descriptions come out as 10, then 7, although the file has 7 first: compared as
        // text, "10" stands before "7".
        const QStringList expected = {QStringLiteral("3 = Абрамов"), QStringLiteral("10 = Иванов"),
                                      QStringLiteral("7 = Иванов")};
        QCOMPARE(f.session.AnalitPlanList, expected);
        QCOMPARE(f.shown(), expected);
        QCOMPARE(f.w->windowTitle(), QStringLiteral("Справочник контрагентов"));
        QVERIFY(f.w->windowFlags().testFlag(Qt::Tool));
        QCOMPARE(f.dlg()->windowTitle(), QStringLiteral("Справочник контрагентов"));
    }

    void addAppendsWritesThenSorts() {
        Fixture f(kList);
        QVERIFY(f.show());
        // A row is selected first so that the -1 below shows the selection being dropped.
        f.lb()->setCurrentRow(1);
        f.action("mmAdd")->trigger();
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::AddLine);
        f.type(QStringLiteral("12"), QStringLiteral("Абрамов"));
        f.ok();
        // Written before the sort: the new line stands at the end of the file.
        QCOMPARE(f.file(), listBytes({kList[0], kList[1], QStringLiteral("12 = Абрамов")}));
        const QStringList sorted = {QStringLiteral("12 = Абрамов"), kList[0], kList[1]};
        QCOMPARE(f.session.AnalitPlanList, sorted);
        QCOMPARE(f.shown(), sorted);
        QCOMPARE(f.selected(), -1);
        QVERIFY(!f.dlg()->isVisible());
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::None);
        QVERIFY(f.dialogs.entries.isEmpty());
        f.action("mmAdd")->trigger();
        QCOMPARE(f.dlg()->windowTitle(), QStringLiteral("Аналитический справочник - добавить код"));
    }

    void changeMovesTheLineByDescription() {
        const QStringList lines = {QStringLiteral("3 = Абрамов"), QStringLiteral("7 = Петров"),
                                   QStringLiteral("9 = Яковлев")};
        Fixture f(lines);
        QVERIFY(f.show());
        f.lb()->setCurrentRow(0);
        f.action("mmEdit")->trigger();
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::ChangeLine);
        // The line is cut at the "=" and each half keeps its space: "3 = Абрамов" gives "3 " and "
        // Абрамов". Saving still yields one space on either side of the sign.
        QCOMPARE(f.edPCount()->text(), QStringLiteral("3 "));
        QCOMPARE(f.edPComment()->text(), QStringLiteral(" Абрамов"));
        // Only the description can be changed; the code field is locked until OK, which is why the
        // text is set directly and not through type().
        QVERIFY(!f.edPCount()->isEnabled());
        f.edPComment()->setText(QStringLiteral(" Сидоров"));
        f.ok();
        // The file holds the changed line at its old place, as written before the sort.
        QCOMPARE(f.file(), listBytes({QStringLiteral("3 = Сидоров"), lines[1], lines[2]}));
        const QStringList sorted = {lines[1], QStringLiteral("3 = Сидоров"), lines[2]};
        QCOMPARE(f.session.AnalitPlanList, sorted);
        QCOMPARE(f.shown(), sorted);
        QCOMPARE(f.selected(), -1);
        QVERIFY(f.edPCount()->isEnabled());
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::None);
    }

    void deleteKeepsTheOrderWithoutSorting() {
        // An unnormalised list as it stands after a failed save: deleting does not sort it.
        Fixture f({});
        // Put straight into the session, with no file behind it, so listChanged() has to bring the
        // rows into the window. With row 0 gone, a sort would put Антонов before Иванов; the
        // expected order keeps Иванов first.
        f.session.AnalitPlanList = {QStringLiteral("7 = Петров"), QStringLiteral("3 = Иванов"),
                                    QStringLiteral("9 = Антонов")};
        f.w->listChanged();
        QVERIFY(f.show());
        f.lb()->setCurrentRow(0);
        f.action("ppmDelete")->trigger();
        const QStringList expected = {QStringLiteral("3 = Иванов"), QStringLiteral("9 = Антонов")};
        QCOMPARE(f.session.AnalitPlanList, expected);
        QCOMPARE(f.file(), listBytes(expected));
    }

    void pickTargetSurvivesTheCloseBox() {
        Fixture f(kList);
        QString analitDebet;
        f.w->pickTargets().add(tarvel::PickTarget::PostingDebet, [&](const QString& c) { analitDebet = c; });
        f.session.PickTarget = tarvel::PickTarget::PostingDebet;
        QVERIFY(f.show());
        f.w->close();
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::PostingDebet);
        QVERIFY(f.show());
        f.doubleClick(1);
        // The callback gets the code alone, "7", not the whole line "7 = Петров".
        QCOMPARE(analitDebet, QStringLiteral("7"));
        QVERIFY(!f.w->isVisible());
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::None);
    }
};

QTEST_MAIN(TestAnalitPlan)
#include "tst_analitplan.moc"
