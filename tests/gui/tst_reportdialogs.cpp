// The three report dialogs in the running program: their checks in order with their texts, the digit
// filter, what AccountReportKind builds, contents kept between uses, and the "..." pickers.
#include "ReportFixture.h"

#include "journal/MainMenu.h"
#include "reference/AnalitPlanUnit.h"
#include "reference/PlanCountUnit.h"
#include "reports/AnalitPlanItemUnit.h"
#include "reports/AnalitReportUnit.h"
#include "reports/CorReportUnit.h"
#include "reports/PlanItemUnit.h"
#include "reports/ReportGridModel.h"
#include "reports/ReportUnit.h"
#include "reports/SCorrespUnit.h"
#include "reports/ScrollReportUnit.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

using reporttest::child;

namespace {

// Expected by all three dialogs when neither debit nor credit is ticked.
const QString kNoSide = QStringLiteral("Следует указать дебет или кредит счета!");

} // namespace

// Each test function, and each row of its table, runs against a freshly started program: init()
// builds the fixture and cleanup() destroys it. Windows are reached through w(), and child widgets
// by object name, so renaming a widget in a dialog breaks these tests at run time rather than at
// compile time.
class TestReportDialogs : public QObject {
    Q_OBJECT

private:
    // Set between init() and cleanup() and null outside them, so w() may be called from test
    // bodies but not from initTestCase() or the table functions.
    std::unique_ptr<StartFixture> f;
    ProgramWindows& w() { return *f->windows; }

    template <class T> T* in(QWidget* dialog, const char* name) { return child<T>(dialog, QLatin1String(name)); }
    // Works for all three dialogs because their OK button bears the same object name.
    void ok(QWidget* dialog) { QTest::mouseClick(in<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton); }
    void sides(QWidget* dialog, bool debit, bool credit) {
        in<QCheckBox>(dialog, "cbDebet")->setChecked(debit);
        in<QCheckBox>(dialog, "cbCredit")->setChecked(credit);
    }
    // A line of a reference window picked by Enter, as a user picks it.
    void pick(QListWidget* list, const QString& line) {
        // Finds the row by its full text. If the line is absent, indexOf gives -1, no row becomes
        // current and Enter has nothing to pick, so the caller's checks fail afterwards.
        QStringList lines;
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        list->setCurrentRow(int(lines.indexOf(line)));
        QTest::keyClick(list, Qt::Key_Return);
    }

private slots:
    void initTestCase() { testutil::useRussianLocale(); }
    void init() {
        // The fixture must exist before start() is given it; replacing the pointer gives the next
        // row new windows, so texts kept in a dialog cannot leak from one row to another.
        f = std::make_unique<StartFixture>();
        reporttest::start(*f);
    }
    void cleanup() { f.reset(); }

    void initialState() {
        const std::pair<QWidget*, QStringList> dialogs[] = {
            {&w().planItem(), {"edPlanItem"}},
            {&w().analitPlanItem(), {"edAnalitPlanItem"}},
            {&w().sCorresp(), {"edSynCorrSource", "edSynCorrDest"}},
        };
        // What the three dialogs have in common is checked in one loop; the correspondence dialog
        // merely brings two edits instead of one.
        for (const auto& [dialog, edits] : dialogs) {
            // Qt::Tool consists of several bits, and testFlag wants them all, so an ordinary
            // dialog window does not pass.
            QVERIFY(dialog->windowFlags().testFlag(Qt::Tool));
            // The dialogs stay open while a reference window is used for picking, which a modal
            // dialog would block.
            QVERIFY(!dialog->isModal());
            QVERIFY(in<QCheckBox>(dialog, "cbDebet")->isChecked());
            QVERIFY(in<QCheckBox>(dialog, "cbCredit")->isChecked());
            for (const QString& e : edits)
                QCOMPARE(child<QLineEdit>(dialog, e)->text(), QStringLiteral("0"));
        }
        QCOMPARE(w().planItem().windowTitle(), QStringLiteral("Синтетический отчет"));
        QCOMPARE(w().analitPlanItem().windowTitle(), QStringLiteral("Аналитический отчет"));
        QCOMPARE(w().sCorresp().windowTitle(), QStringLiteral("Отчет в корреспонденции счетов"));
        // Both sides of the correspondence start out as accounts, not counterparties; the picker
        // test later switches them over.
        QVERIFY(in<QRadioButton>(&w().sCorresp(), "rbSyntSource")->isChecked());
        QVERIFY(in<QRadioButton>(&w().sCorresp(), "rbSyntDest")->isChecked());
    }

    // Each row: the dialog, what is typed, the sides, the message (empty: the report is built).
    void checks_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("debit");
        QTest::addColumn<bool>("credit");
        QTest::addColumn<QString>("message");
        // Account 99 is missing too, so this row fixes the order of the checks: the sides are
        // looked at before the number.
        QTest::newRow("account: no side first") << "fmPlanItem" << QStringList{"99"} << false << false << kNoSide;
        QTest::newRow("account: missing")
            << "fmPlanItem" << QStringList{"99"} << true << false << "Счет 99 в справочнике счетов отсутствует!";
        // One ticked side is enough, here credit alone.
        QTest::newRow("account: built") << "fmPlanItem" << QStringList{"51"} << false << true << "";
        QTest::newRow("card: no side first") << "fmAnalitPlanItem" << QStringList{""} << false << false << kNoSide;
        // An empty code has a message of its own and is not reported as a missing one.
        QTest::newRow("card: empty") << "fmAnalitPlanItem" << QStringList{""} << true << true
                                     << "Выберите код контрагента!";
        QTest::newRow("card: missing") << "fmAnalitPlanItem" << QStringList{"7"} << true << true
                                       << "Код 7 в справочнике контрагентов отсутствует!";
        QTest::newRow("card: built") << "fmAnalitPlanItem" << QStringList{"1"} << true << true << "";
        QTest::newRow("corr: no side first") << "fmSCorresp" << QStringList{"99", "98"} << false << false << kNoSide;
        // Both accounts are missing but a single message is expected: checking stops at the source
        // and does not go on to 98.
        QTest::newRow("corr: source first")
            << "fmSCorresp" << QStringList{"99", "98"} << true << true << "Счет 99 в справочнике счетов отсутствует!";
        // With 51 found, the check moves on to the destination, and 98 is the account reported.
        QTest::newRow("corr: then the other side")
            << "fmSCorresp" << QStringList{"51", "98"} << true << true << "Счет 98 в справочнике счетов отсутствует!";
        QTest::newRow("corr: built") << "fmSCorresp" << QStringList{"51", "50"} << true << false << "";
    }
    void checks() {
        QFETCH(QString, dialog);
        QFETCH(QStringList, texts);
        QFETCH(bool, debit);
        QFETCH(bool, credit);
        QFETCH(QString, message);
        // The casts to the base class give the branches of the conditional one common type. Any
        // name other than the first two falls through to the correspondence dialog, so a new
        // dialog needs its own branch here and in the two choices below.
        ReportDialog* d = dialog == "fmPlanItem"         ? static_cast<ReportDialog*>(&w().planItem())
                          : dialog == "fmAnalitPlanItem" ? static_cast<ReportDialog*>(&w().analitPlanItem())
                                                         : static_cast<ReportDialog*>(&w().sCorresp());
        ReportWindow* report = dialog == "fmPlanItem"         ? static_cast<ReportWindow*>(&w().report())
                               : dialog == "fmAnalitPlanItem" ? static_cast<ReportWindow*>(&w().analitReport())
                                                              : static_cast<ReportWindow*>(&w().corReport());
        // In the order of the row's `texts`: the loop below pairs them by index, so a row needs as
        // many texts as its dialog has edits.
        const QStringList edits = dialog == "fmPlanItem"         ? QStringList{"edPlanItem"}
                                  : dialog == "fmAnalitPlanItem" ? QStringList{"edAnalitPlanItem"}
                                                                 : QStringList{"edSynCorrSource", "edSynCorrDest"};
        // The account dialog picks its report by this setting, and `report` above expects the
        // statement window. It is set for every row, though the other two dialogs are not expected
        // to depend on it.
        f->session.AccountReportKind = tarvel::AccountReportKind::Statement;
        d->showDialog();
        for (int i = 0; i < edits.size(); ++i)
            child<QLineEdit>(d, edits[i])->setText(texts[i]);
        sides(d, debit, credit);
        // Drops whatever was recorded earlier, so that the comparison covers the OK click alone.
        f->dialogs.clear();
        ok(d);
        // A refusal leaves the dialog open for correction and the report window hidden. The return
        // skips the checks for a built report.
        if (!message.isEmpty()) {
            QCOMPARE(f->dialogs.texts(), QStringList{message});
            QVERIFY(d->isVisible());
            QVERIFY(!report->isVisible());
            return;
        }
        QVERIFY(f->dialogs.entries.isEmpty());
        QVERIFY(!d->isVisible());
        QVERIFY(report->isVisible());
        QVERIFY(report->model().rowCount() >= 3);
        // The dialog keeps what it had for the next use.
        d->showDialog();
        // Opened again, the dialog must not fall back to its initial "0" and ticked boxes: the
        // "51" row, for one, still shows 51 with debit off.
        QCOMPARE(child<QLineEdit>(d, edits[0])->text(), texts[0]);
        QCOMPARE(in<QCheckBox>(d, "cbDebet")->isChecked(), debit);
    }

    void accountReportKind_data() {
        QTest::addColumn<tarvel::AccountReportKind>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("2: statement") << tarvel::AccountReportKind::Statement << "fmReport";
        QTest::newRow("1: turnover") << tarvel::AccountReportKind::Turnover << "fmScrollReport";
        // With no kind set, OK still closes the dialog but neither report window opens.
        QTest::newRow("0: nothing") << tarvel::AccountReportKind::None << "";
    }
    void accountReportKind() {
        QFETCH(tarvel::AccountReportKind, kind);
        QFETCH(QString, shown);
        TfmPlanItem& d = w().planItem();
        f->session.AccountReportKind = kind;
        d.showDialog();
        in<QLineEdit>(&d, "edPlanItem")->setText(QStringLiteral("51"));
        // Debit alone stays ticked, which is where the word "дебетовые" in the caption expected
        // below comes from.
        in<QCheckBox>(&d, "cbCredit")->setChecked(false);
        ok(&d);
        QVERIFY(!d.isVisible());
        // The setting is used up by one OK whatever it was, so it has to be set again before the
        // next account report.
        QCOMPARE(f->session.AccountReportKind, tarvel::AccountReportKind::None);
        // Both windows are tested in all rows, so a report opening in addition to the right one is
        // caught too.
        QCOMPARE(w().report().isVisible(), shown == "fmReport");
        QCOMPARE(w().scrollReport().isVisible(), shown == "fmScrollReport");
        if (shown == "fmReport") {
            QCOMPARE(w().report().windowTitle(), QStringLiteral("Тарвел + ведомость операций по счету 51"));
            QCOMPARE(w().report().label("lbCaption")->text(),
                     QStringLiteral("Ведомость операций по счету 51 дебетовые"));
        } else if (shown == "fmScrollReport") {
            QCOMPARE(w().scrollReport().windowTitle(), QStringLiteral("Тарвел + обороты по счету 51"));
        }
    }

    void digitsOnly_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("result");
        QTest::newRow("account") << "fmPlanItem"
                                 << "edPlanItem"
                                 << "51";
        QTest::newRow("counterparty") << "fmAnalitPlanItem"
                                      << "edAnalitPlanItem"
                                      << "51";
        // The correspondence dialog's edits take anything.
        QTest::newRow("correspondence") << "fmSCorresp"
                                        << "edSynCorrSource"
                                        << "5a1 ";
    }
    void digitsOnly() {
        QFETCH(QString, dialog);
        QFETCH(QString, edit);
        QFETCH(QString, result);
        QWidget* d = dialog == "fmPlanItem"         ? static_cast<QWidget*>(&w().planItem())
                     : dialog == "fmAnalitPlanItem" ? static_cast<QWidget*>(&w().analitPlanItem())
                                                    : static_cast<QWidget*>(&w().sCorresp());
        QLineEdit* e = child<QLineEdit>(d, edit);
        // The edit starts with "0", which would otherwise stay in front of the typed text.
        e->clear();
        // Of the four keys the filtered edits keep 5 and 1 and drop the letter and the space,
        // giving "51"; the correspondence edit keeps all four.
        typeText(e, QStringLiteral("5a1 "));
        QCOMPARE(e->text(), result);
        // The filter must let editing keys through: "51" becomes "5", and "5a1 " loses its
        // trailing space.
        QTest::keyClick(e, Qt::Key_Backspace);
        QCOMPARE(e->text(), result.chopped(1));
    }

    void textNoNumberStopsWithTheConversionError() {
        // Accepted by the lookup, refused by the reading: nothing is built, the dialog stays.
        TfmSCorresp& d = w().sCorresp();
        d.showDialog();
        // The trailing space is the point: these edits do not filter keys, so such a text can
        // reach the check. Account 51 itself exists, so no "missing" message comes first.
        in<QLineEdit>(&d, "edSynCorrSource")->setText(QStringLiteral("51 "));
        in<QLineEdit>(&d, "edSynCorrDest")->setText(QStringLiteral("50"));
        ok(&d);
        QCOMPARE(f->dialogs.entries.size(), 1);
        // An error, unlike the plain refusals in the table above; its text must quote the input
        // with the space still in it.
        QCOMPARE(f->dialogs.entries.first().kind, ScriptedDialogs::Error);
        QVERIFY(f->dialogs.entries.first().text.contains(QStringLiteral("51 ")));
        QVERIFY(d.isVisible());
        QVERIFY(!w().corReport().isVisible());
    }

    void pickFromTheChart() {
        TfmPlanItem& d = w().planItem();
        TfmPlanCount& chart = w().planCount();
        d.showDialog();
        QTest::mouseClick(in<QPushButton>(&d, "Button1"), Qt::LeftButton);
        // The button records where the choice should go before the chart is used; the chart is a
        // shared window and serves other fields as well.
        QCOMPARE(f->session.PickTarget, tarvel::PickTarget::ReportItem);
        QVERIFY(chart.isVisible());
        QVERIFY(!chart.isModal());
        // The whole line is picked, but just its number, 62, arrives in the edit. Picking also
        // hides the chart and clears the target.
        pick(chart.findChild<QListWidget*>(QStringLiteral("lbPlanCount")), QStringLiteral("62 = Покупатели"));
        QVERIFY(!chart.isVisible());
        QCOMPARE(in<QLineEdit>(&d, "edPlanItem")->text(), QStringLiteral("62"));
        QCOMPARE(f->session.PickTarget, tarvel::PickTarget::None);
    }

    void pickCounterpartiesIntoBothSides() {
        TfmSCorresp& d = w().sCorresp();
        TfmAnalitPlan& analit = w().analitPlan();
        QListWidget* list = analit.findChild<QListWidget*>(QStringLiteral("lbAnalitPlan"));
        QVERIFY(list);
        d.showDialog();
        in<QLineEdit>(&d, "edSynCorrSource")->setText(QStringLiteral("51"));
        in<QRadioButton>(&d, "rbAnalitSource")->setChecked(true);
        // Switching from account to counterparty throws away the typed 51, since an account number
        // means nothing as a counterparty code.
        QCOMPARE(in<QLineEdit>(&d, "edSynCorrSource")->text(), QStringLiteral("0"));
        in<QRadioButton>(&d, "rbAnalitDest")->setChecked(true);

        // Button1 serves the source and Button2 the destination; which list opens depends on the
        // radio button of that side.
        QTest::mouseClick(in<QPushButton>(&d, "Button1"), Qt::LeftButton);
        QCOMPARE(f->session.PickTarget, tarvel::PickTarget::CorrSourceAnalit);
        QVERIFY(analit.isVisible());
        pick(list, QStringLiteral("2 = Лютик"));
        QTest::mouseClick(in<QPushButton>(&d, "Button2"), Qt::LeftButton);
        QCOMPARE(f->session.PickTarget, tarvel::PickTarget::CorrDestAnalit);
        pick(list, QStringLiteral("1 = Ромашка"));
        // Both edits are read after the second pick, so a destination choice that overwrote the
        // source would be noticed.
        QCOMPARE(in<QLineEdit>(&d, "edSynCorrSource")->text(), QStringLiteral("2"));
        QCOMPARE(in<QLineEdit>(&d, "edSynCorrDest")->text(), QStringLiteral("1"));
        QVERIFY(!analit.isVisible());

        // And the chart for an account side.
        in<QRadioButton>(&d, "rbSyntDest")->setChecked(true);
        // The same button as before now leads to the chart, with an account target in place of the
        // counterparty one, because the side was switched back.
        QTest::mouseClick(in<QPushButton>(&d, "Button2"), Qt::LeftButton);
        QCOMPARE(f->session.PickTarget, tarvel::PickTarget::CorrDestAccount);
        QVERIFY(w().planCount().isVisible());
    }
};

QTEST_MAIN(TestReportDialogs)
#include "tst_reportdialogs.moc"
