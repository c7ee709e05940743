/*
 * Drives the posting window the way an operator does: sets or types fields, clicks the buttons,
 * then compares the journal file, the session's list, the emitted signals and the recorded
 * dialogs. Every test gets a new Session over its own temporary folder, with scripted dialogs and
 * a window built on both. Postings are loaded into file and list alike, and a save or deletion has
 * to keep the two in step. Some tests go below the window to savePosting, deletePosting and
 * ReplaceRecord, to make a file operation fail or to act as a second workstation.
 */
#include "journal/DebCredUnit.h"
#include "ledger/FileLock.h"
#include "ledger/FileUtil.h"
#include "ledger/PostingRules.h"
#include "ledger/Session.h"
#include "ledger/Work.h"

#include "ScriptedDialogs.h"
#include "TestUtil.h"
#include "TypeText.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace testutil;

namespace {

// Fixed IDs let a test tell an old posting from the one a save adds. They have the 38 characters,
// braces included, that newPostingIsStored() expects of a generated ID.
const QString kId1 = QStringLiteral("{00000000-0000-0000-0000-000000000001}");
const QString kId2 = QStringLiteral("{00000000-0000-0000-0000-000000000002}");
const QString kId3 = QStringLiteral("{00000000-0000-0000-0000-000000000003}");

} // namespace

// QtTest runs the private slots in the order of declaration, with init() and cleanup() around
// every test and every data row. A slot ending in _data supplies the rows for the slot of the same
// name without the ending.
class TestDebCred : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useRussianLocale(); }
    void init();
    void cleanup();

    void initialTexts();
    void keyFilters();
    void dateAgainstWorkingPeriod_data();
    void dateAgainstWorkingPeriod();
    void refusals_data();
    void refusals();
    void missingAccountOffersTheAddDialog();
    void codeAbove65535IsRefusedEvenWhenListed_data();
    void codeAbove65535IsRefusedEvenWhenListed();
    void unreadableInputQuotesTheText_data();
    void unreadableInputQuotesTheText();
    void amountFinerThanAKopeckRefused();
    void newPostingIsStored();
    void changeAppendsAndMarksTheEditedPosting();
    void changeOnTheEmptyRowMarksNothing();
    void changeStartSortsTheList();
    void rights_data();
    void rights();
    void deleteAsksAndMarks();
    void afterChangeAndExitNewIsEmpty();
    void busyJournalCancelStoresNothing();
    void failedWriteKeepsTheWindow();
    void firstSaveCreatesTheDataFolder();
    void textOutsideTheCodePageIsRefused();
    void enterSavesFromAnyField_data();
    void enterSavesFromAnyField();
    void escapeCloses();
    void tabGoesInReadingOrder();
    void failedMarkOfAChange_data();
    void failedMarkOfAChange();
    void postingGoneAtAnotherWorkstation_data();
    void postingGoneAtAnotherWorkstation();
    void markedPostingIsNotOpened();

private:
    // Finds a field by its object name, which is case-sensitive. A wrong name gives null, and the
    // tests use the result unchecked, so renaming a widget in the window crashes them here instead
    // of failing a comparison. The same holds for button().
    QLineEdit* edit(const char* name) { return m_window->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QPushButton* button(const char* name) { return m_window->findChild<QPushButton*>(QString::fromLatin1(name)); }
    void fill(const QString& date, const QString& debet, const QString& credit, const QString& sum = QString());
    void loadJournal(const QList<TJournalRecord>& records);
    // Asked of the session at each call, so a test that changes DataDir afterwards also reads the
    // journal from the new place.
    QString path() const { return m_session->journalPath(); }

    // Declared in the order of dependence: the window is built on the session and the dialogs, and
    // the session's files lie in the folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TfmDoDebCred> m_window;
};

void TestDebCred::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_session = std::make_unique<Session>();
    // The trailing slash is part of the value, as in each DataDir these tests set.
    m_session->DataDir = m_dir->path() + QLatin1Char('/');
    // A fixed clock makes results predictable: a new posting proposes 15.03.02, and stored
    // postings carry the time 10:30:00.
    m_session->clock = [] { return QDateTime(QDate(2002, 3, 15), QTime(10, 30, 0)); };
    m_session->WorkStart = dt(QStringLiteral("01.01.2002"));
    // A stored posting has a time of day, so the period has to run to the end of its last day:
    // with a bare 31.03.2002 00:00, a posting of that day at 10:30 would lie after it.
    m_session->WorkEnd = dt(QStringLiteral("31.03.2002")) + tarvel::kEndOfDay;
    m_session->ReportStart = m_session->WorkStart;
    m_session->ReportEnd = m_session->WorkEnd;
    m_session->OperatorName = QStringLiteral("Иванов");
    // Tests that need an unknown account use 52, 98 or 99, which must stay out of this list. The
    // same goes for the counterparty codes 7, 8 and 9 and the list below.
    m_session->PlanCountList = {QStringLiteral("51 = Расчетный счет"), QStringLiteral("60 = Поставщики"),
                                QStringLiteral("65535 = Последний")};
    m_session->AnalitPlanList = {QStringLiteral("1 = ООО Ромашка"), QStringLiteral("65535 = Последний")};
    m_dialogs = std::make_unique<ScriptedDialogs>();
    // Comes last, since the window is given the session and the dialogs by dereferencing them, and
    // its initial texts depend on the clock set above.
    m_window = std::make_unique<TfmDoDebCred>(*m_session, *m_dialogs);
}

// The window goes first, while the session and dialogs it was built on still exist. The folder
// goes last, and its destructor removes the files.
void TestDebCred::cleanup() {
    m_window.reset();
    m_dialogs.reset();
    m_session.reset();
    m_dir.reset();
}

// Sets the fields directly, without key events, so text that typing would filter out can reach the
// OK check.
void TestDebCred::fill(const QString& date, const QString& debet, const QString& credit, const QString& sum) {
    edit("meData")->setText(date);
    edit("edDebet")->setText(debet);
    edit("edCredit")->setText(credit);
    // Tests for null, not for empty: leaving the argument out keeps the amount in the window, such
    // as 0,00, while passing an empty string clears the field. The "empty amount" row depends on
    // the difference.
    if (!sum.isNull())
        edit("edSum")->setText(sum);
}

// Puts the same records in the same order into the file and the session's list, as if the journal
// had just been loaded. The file is written anew, but the list is appended to, so a second call in
// one test would make them differ.
void TestDebCred::loadJournal(const QList<TJournalRecord>& records) {
    writeJournal(path(), records);
    for (const TJournalRecord& r : records)
        m_session->JournalList.append(r);
}

// Checks the window as constructed, before newPosting() or changePosting() has touched it.
void TestDebCred::initialTexts() {
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Ввод проводки"));
    QVERIFY(m_window->windowFlags() & Qt::Tool);
    QVERIFY(m_window->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!m_window->isModal());
    QCOMPARE(edit("meData")->text(), QStringLiteral("15.03.02"));
    // In the mask, 9 demands a digit and 0 merely allows one, so the two places of the year may
    // stay empty as far as the mask is concerned.
    QCOMPARE(edit("meData")->inputMask(), QStringLiteral("99.99.00"));
    edit("meData")->clear();
    // displayText() keeps the blanks of the mask, which text() drops. The message for an
    // unreadable date quotes this form.
    QCOMPARE(edit("meData")->displayText(), QStringLiteral("  .  .  "));
    edit("meData")->setText(QStringLiteral("15.03.02"));
    QCOMPARE(edit("edSum")->text(), QStringLiteral("0,00"));
    // The field takes five characters more than the record keeps: newPostingIsStored() types 25
    // and finds 20 stored.
    QCOMPARE(edit("edNumDoc")->maxLength(), 25);
    QCOMPARE(edit("edComment")->maxLength(), 50);
    for (const char* name : {"SpeedButton1", "btnDebet", "btnAnalitDebet", "btnCredit", "BtnAnalitCredit"})
        QCOMPARE(button(name)->text(), QStringLiteral("..."));
    QCOMPARE(button("BitBtn2")->text(), QStringLiteral("Выход"));
    QVERIFY(button("SpeedButton1")->isEnabled());
    // The account picker is off until setPickersEnabled(true), which the tab order test calls.
    QVERIFY(!button("btnDebet")->isEnabled());
}

void TestDebCred::keyFilters() {
    m_window->newPosting();
    // Letter, space, minus and comma are dropped from an account field, and the digits 6 and 0
    // remain.
    QTest::keyClicks(edit("edDebet"), QStringLiteral("6a0 -,"));
    QCOMPARE(edit("edDebet")->text(), QStringLiteral("60"));
    QTest::keyClicks(edit("edAnalitCredit"), QStringLiteral("1x2"));
    QCOMPARE(edit("edAnalitCredit")->text(), QStringLiteral("12"));
    // Backspace has to pass a filter that otherwise lets digits through, or a typing error could
    // not be corrected.
    QTest::keyClick(edit("edAnalitCredit"), Qt::Key_Backspace);
    QCOMPARE(edit("edAnalitCredit")->text(), QStringLiteral("1"));

    edit("edSum")->clear();
    // The amount keeps a leading minus and one comma. The second comma, the point and the letter
    // are dropped, while the 0 typed between them stays, which gives -12,50.
    QTest::keyClicks(edit("edSum"), QStringLiteral("-12,5,0.e"));
    QCOMPARE(edit("edSum")->text(), QStringLiteral("-12,50"));

    // The Chinese character is not in Windows-1251 and is dropped; № is in it and stays. The
    // spaces on both sides of the dropped character remain, hence two in the result.
    typeText(edit("edComment"), QStringLiteral("Оплата 中 №5"));
    QCOMPARE(edit("edComment")->text(), QStringLiteral("Оплата  №5"));
}

// Both ends of the working period from 01.01.2002 to 31.03.2002 belong to it, and the nearest day
// outside on either side is refused.
void TestDebCred::dateAgainstWorkingPeriod_data() {
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("first day") << "01.01.02" << true;
    QTest::newRow("last day") << "31.03.02" << true;
    QTest::newRow("day after") << "01.04.02" << false;
    QTest::newRow("day before") << "31.12.01" << false;
}

void TestDebCred::dateAgainstWorkingPeriod() {
    QFETCH(QString, date);
    QFETCH(bool, accepted);
    // A QSignalSpy counts from its construction on, so it has to exist before the click.
    QSignalSpy period(m_window.get(), &TfmDoDebCred::periodWindowRequested);
    m_window->newPosting();
    // No amount is given, so the proposed 0,00 is saved: a zero amount is no ground for refusal.
    fill(date, QStringLiteral("60"), QStringLiteral("51"));
    button("BitBtn1")->click();
    if (accepted) {
        QCOMPARE(m_dialogs->texts(), QStringList());
        QCOMPARE(readJournal(path()).size(), 1);
        QCOMPARE(tarvel::formatDate(readJournal(path()).at(0).Data), date);
        QVERIFY(!m_window->isVisible());
        QCOMPARE(period.count(), 0);
    } else {
        // A readable date outside the period is answered with information, not an error, followed
        // by a request for the period window. The posting window stays open with the date as
        // typed, and the journal file is not even created.
        QCOMPARE(m_dialogs->texts(), QStringList{tarvel::kDateOutsidePeriodText});
        QCOMPARE(m_dialogs->entries.at(0).kind, ScriptedDialogs::Information);
        QVERIFY(!QFile::exists(path()));
        QVERIFY(m_window->isVisible());
        QCOMPARE(period.count(), 1);
        QCOMPARE(edit("meData")->text(), date);
    }
}

// The rows fix the order of the checks as well as their texts. An empty debit comes before an
// empty credit, the debit account is looked up before the credit account, and the credit
// counterparty is reached once the debit one, here 1, has been found.
void TestDebCred::refusals_data() {
    QTest::addColumn<QString>("debet");
    QTest::addColumn<QString>("credit");
    QTest::addColumn<QString>("analitDebet");
    QTest::addColumn<QString>("analitCredit");
    QTest::addColumn<QString>("message");
    QTest::newRow("no debit") << ""
                              << "51"
                              << ""
                              << "" << tarvel::kNoDebetText;
    QTest::newRow("no credit") << "60"
                               << ""
                               << ""
                               << "" << tarvel::kNoCreditText;
    QTest::newRow("neither: debit first") << ""
                                          << ""
                                          << ""
                                          << "" << tarvel::kNoDebetText;
    QTest::newRow("debit not in chart") << "99"
                                        << "51"
                                        << ""
                                        << "" << QStringLiteral("Счет 99 в справочнике счетов отсутствует!");
    QTest::newRow("credit not in chart") << "60"
                                         << "52"
                                         << ""
                                         << "" << QStringLiteral("Счет 52 в справочнике счетов отсутствует!");
    QTest::newRow("debit checked before credit") << "98"
                                                 << "99"
                                                 << ""
                                                 << "" << QStringLiteral("Счет 98 в справочнике счетов отсутствует!");
    QTest::newRow("counterparty of debit") << "60"
                                           << "51"
                                           << "7"
                                           << "" << QStringLiteral("Код 7 в справочнике контрагентов отсутствует!");
    QTest::newRow("counterparty of credit") << "60"
                                            << "51"
                                            << "1"
                                            << "8" << QStringLiteral("Код 8 в справочнике контрагентов отсутствует!");
}

void TestDebCred::refusals() {
    QFETCH(QString, debet);
    QFETCH(QString, credit);
    QFETCH(QString, analitDebet);
    QFETCH(QString, analitCredit);
    QFETCH(QString, message);
    m_window->newPosting();
    fill(QStringLiteral("15.03.02"), debet, credit);
    edit("edAnalitDebet")->setText(analitDebet);
    edit("edAnalitCredit")->setText(analitCredit);
    button("BitBtn1")->click();
    // Compares the whole list, so a second message about a later field would fail the test too.
    QCOMPARE(m_dialogs->texts(), QStringList{message});
    QVERIFY(!QFile::exists(path()));
    QCOMPARE(m_session->JournalList.count(), 0);
    QVERIFY(m_window->isVisible());
    // A refused posting must be correctable, so the window keeps what was entered.
    QCOMPARE(edit("edDebet")->text(), debet);
}

// A code absent from its list leads, besides the message, to a signal carrying that code as text,
// for the dialog that adds it. Accounts and counterparties have a signal each.
void TestDebCred::missingAccountOffersTheAddDialog() {
    QSignalSpy account(m_window.get(), &TfmDoDebCred::addAccountRequested);
    QSignalSpy analit(m_window.get(), &TfmDoDebCred::addAnalitRequested);
    m_window->newPosting();
    fill(QStringLiteral("15.03.02"), QStringLiteral("60"), QStringLiteral("52"));
    button("BitBtn1")->click();
    QCOMPARE(account.count(), 1);
    QCOMPARE(account.at(0).at(0).toString(), QStringLiteral("52"));
    QCOMPARE(m_session->PickTarget, tarvel::PickTarget::AddLine);

    // Cleared so that the check after the second click shows the counterparty path setting it too,
    // not a value left by the account path.
    m_session->PickTarget = tarvel::PickTarget::None;
    fill(QStringLiteral("15.03.02"), QStringLiteral("60"), QStringLiteral("51"));
    edit("edAnalitCredit")->setText(QStringLiteral("9"));
    button("BitBtn1")->click();
    QCOMPARE(analit.count(), 1);
    QCOMPARE(analit.at(0).at(0).toString(), QStringLiteral("9"));
    QCOMPARE(m_session->PickTarget, tarvel::PickTarget::AddLine);
}

// Codes are stored in 16 bits. Without the check 65536 would wrap to 0 and 70000 to 4464, both
// different codes from the one entered.
void TestDebCred::codeAbove65535IsRefusedEvenWhenListed_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // The range the add dialogs give too: 0 is no account.
    QTest::newRow("debit") << "edDebet"
                           << "65536"
                           << QStringLiteral("Счет 65536 недопустим!\r\nНомер счета должен быть от 1 до 65535.");
    QTest::newRow("credit") << "edCredit"
                            << "70000" << tarvel::accountOutOfRangeText(QStringLiteral("70000"));
    QTest::newRow("counterparty") << "edAnalitDebet"
                                  << "65536"
                                  << QStringLiteral(
                                         "Код 65536 недопустим!\r\nКод контрагента должен быть от 1 до 65535.");
    // Far above 2^64, about 1.8·10^19, so conversion to an integer fails altogether. The user
    // still has to get the range message with the full text.
    QTest::newRow("beyond 64 bits") << "edDebet"
                                    << "99999999999999999999999"
                                    << tarvel::accountOutOfRangeText(QStringLiteral("99999999999999999999999"));
}

void TestDebCred::codeAbove65535IsRefusedEvenWhenListed() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    // The lists hold the number, so only the range check stands between it and a wrapped 16-bit value.
    m_session->PlanCountList << text + QStringLiteral(" = Лишний");
    // Both lists get the number because the counterparty row is looked up here and the account
    // rows in the list above.
    m_session->AnalitPlanList << text + QStringLiteral(" = Лишний");
    m_window->newPosting();
    fill(QStringLiteral("15.03.02"), QStringLiteral("60"), QStringLiteral("51"));
    // Overwrites one field of an otherwise valid posting, so the message can come from no other
    // field.
    edit(field.toLatin1().constData())->setText(text);
    button("BitBtn1")->click();
    QCOMPARE(m_dialogs->texts(), QStringList{message});
    QVERIFY(!QFile::exists(path()));

    // The largest code fits.
    m_dialogs->clear();
    // The refusal left the window open, so the field is corrected in place. 65535 is in both lists
    // from init() and is the largest 16-bit value.
    edit(field.toLatin1().constData())->setText(QStringLiteral("65535"));
    button("BitBtn1")->click();
    QCOMPARE(m_dialogs->texts(), QStringList());
    const QList<TJournalRecord> stored = readJournal(path());
    QCOMPARE(stored.size(), 1);
    const TJournalRecord& r = stored.at(0);
    // Reads the member the tested field is stored in. The conversion to int makes a failed
    // comparison print numbers.
    QCOMPARE(int(field == "edDebet" ? r.Debet : field == "edCredit" ? r.Credit : r.AnalitDebet), 65535);
}

void TestDebCred::unreadableInputQuotesTheText_data() {
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QString>("message");
    // With the field empty, the message shows the mask's blanks instead of an empty pair of
    // quotes.
    QTest::newRow("empty date") << ""
                                << "1,00" << QStringLiteral("'  .  .  ' не является допустимой датой");
    QTest::newRow("no such day") << "31.02.02"
                                 << "1,00" << QStringLiteral("'31.02.02' не является допустимой датой");
    // Under the mask the 3 fills the first place of the month and the rest stays blank, so 15.3 is
    // neither completed nor read as March.
    QTest::newRow("incomplete date") << "15.3"
                                     << "1,00" << QStringLiteral("'15.3 .  ' не является допустимой датой");
    // Digits and a minus may occur in an amount, but not in this order, so reading the whole text
    // has to fail at OK.
    QTest::newRow("amount") << "15.03.02"
                            << "1-2" << QStringLiteral("'1-2' не является допустимым числом");
    // An empty amount is not read as zero; the user has to enter 0,00 for that.
    QTest::newRow("empty amount") << "15.03.02"
                                  << "" << QStringLiteral("'' не является допустимым числом");
}

void TestDebCred::unreadableInputQuotesTheText() {
    QFETCH(QString, date);
    QFETCH(QString, sum);
    QFETCH(QString, message);
    m_window->newPosting();
    fill(date, QStringLiteral("60"), QStringLiteral("51"), sum);
    button("BitBtn1")->click();
    QCOMPARE(m_dialogs->texts(), QStringList{message});
    // Unreadable text is reported as an error, whereas a readable date outside the period is
    // reported as information.
    QCOMPARE(m_dialogs->entries.at(0).kind, ScriptedDialogs::Error);
    QVERIFY(!QFile::exists(path()));
    QVERIFY(m_window->isVisible());
}

void TestDebCred::amountFinerThanAKopeckRefused() {
    // Three postings of 0,004 would show 0,00 in a statement and 0,01 in the sheet.
    m_window->newPosting();
    // 0,004 is a readable number, so this refusal is separate from the one for unreadable text: a
    // third decimal that is not zero cannot be kept in kopecks.
    fill(QStringLiteral("15.03.02"), QStringLiteral("60"), QStringLiteral("51"), QStringLiteral("0,004"));
    button("BitBtn1")->click();
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("Сумма 0,004 указана точнее копейки!\r\n"
                                                            "Укажите не больше двух знаков после запятой.")});
    QVERIFY(!QFile::exists(path()));
    QVERIFY(m_window->isVisible());
    // The amount is left as entered, not rounded to 0,00 behind the user's back.
    QCOMPARE(edit("edSum")->text(), QStringLiteral("0,004"));
}

void TestDebCred::newPostingIsStored() {
    QSignalSpy changed(m_window.get(), &TfmDoDebCred::journalChanged);
    m_window->newPosting();
    fill(QStringLiteral("14.03.02"), QStringLiteral("60"), QStringLiteral("51"), QStringLiteral("1234,5"));
    // Exactly 25 characters: three in the prefix, ten digits and the letters A to L. The record
    // keeps the first 20, so the stored number ends with G.
    typeText(edit("edNumDoc"), QStringLiteral("ПП-0123456789ABCDEFGHIJKL"));
    QCOMPARE(edit("edNumDoc")->text().size(), 25);
    edit("edAnalitDebet")->setText(QStringLiteral("1"));
    edit("edComment")->setText(QStringLiteral("Оплата поставщику"));
    button("BitBtn1")->click();

    QCOMPARE(m_dialogs->texts(), QStringList());
    const QList<TJournalRecord> stored = readJournal(path());
    QCOMPARE(stored.size(), 1);
    const TJournalRecord& r = stored.at(0);
    // The day comes from the field and the time from the session's clock, which is how postings of
    // one day get an order.
    QCOMPARE(r.Data, dt(QStringLiteral("14.03.2002 10:30:00")));
    QCOMPARE(r.NumDoc.text(), QStringLiteral("ПП-0123456789ABCDEFG"));
    QCOMPARE(r.NumDoc.text().size(), 20);
    QCOMPARE(int(r.Debet), 60);
    QCOMPARE(int(r.Credit), 51);
    QCOMPARE(int(r.AnalitDebet), 1);
    // A counterparty left empty is stored as 0, which is not a valid code.
    QCOMPARE(int(r.AnalitCredit), 0);
    QCOMPARE(r.sum().toDouble(), 1234.5);
    QCOMPARE(r.Comment.text(), QStringLiteral("Оплата поставщику"));
    // The owner is the operator of the session. Later changes and deletions are allowed or refused
    // by this name.
    QCOMPARE(r.User.text(), QStringLiteral("Иванов"));
    QCOMPARE(int(r.IfDel), 0);
    // A generated ID: 36 characters and the two braces.
    QCOMPARE(r.ID.text().size(), 38);
    QCOMPARE(m_session->JournalList.count(), 1);
    // The list receives the very record written to the file, so the posting can be changed or
    // deleted by its ID without loading the journal again.
    QCOMPARE(m_session->JournalList.at(0)->ID.text(), r.ID.text());
    QCOMPARE(changed.count(), 1);
    QVERIFY(!m_window->isVisible());
    // A successful save leaves the session ready for a new posting.
    QCOMPARE(m_session->EditMode, tarvel::EditMode::NewPosting);
}

void TestDebCred::changeAppendsAndMarksTheEditedPosting() {
    // The posting to be changed stands in the middle, so a mark set on a wrong record would show
    // on a neighbour.
    loadJournal(
        {record({.date = QStringLiteral("01.03.2002 09:00:00"), .debet = 60, .credit = 51, .sum = 100, .id = kId1}),
         record({.date = QStringLiteral("02.03.2002 09:00:00"),
                 .debet = 51,
                 .credit = 60,
                 .sum = 1234.5,
                 .analitCredit = 1,
                 .id = kId2,
                 .numDoc = QStringLiteral("Д-2"),
                 .comment = QStringLiteral("Возврат")}),
         record({.date = QStringLiteral("03.03.2002 09:00:00"), .debet = 60, .credit = 51, .sum = 0.5, .id = kId3})});
    m_window->changePosting(kId2);
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_session->EditMode, tarvel::EditMode::Change);
    // The save takes the posting to mark from this ID, not from a row or list position, which can
    // shift in the meantime.
    QCOMPARE(m_session->EditedID, kId2);
    QCOMPARE(edit("meData")->text(), QStringLiteral("02.03.02"));
    QCOMPARE(edit("edNumDoc")->text(), QStringLiteral("Д-2"));
    QCOMPARE(edit("edDebet")->text(), QStringLiteral("51"));
    QCOMPARE(edit("edCredit")->text(), QStringLiteral("60"));
    // A stored 0 is shown as an empty field, the reverse of the conversion on saving.
    QCOMPARE(edit("edAnalitDebet")->text(), QString());
    QCOMPARE(edit("edAnalitCredit")->text(), QStringLiteral("1"));
    QCOMPARE(edit("edSum")->text(), QStringLiteral("1234,50"));
    QCOMPARE(edit("edComment")->text(), QStringLiteral("Возврат"));

    // The journal may have moved on meanwhile (another start of a change that was refused, say): the
    // save still marks the posting the change started from, and saving without any edit still does both.
    m_session->OperatorName = QStringLiteral("Иванов");
    button("BitBtn1")->click();
    QCOMPARE(m_dialogs->texts(), QStringList());
    const QList<TJournalRecord> stored = readJournal(path());
    // A change does not overwrite: the old record stays in its place with IfDel set to 1, and the
    // new version is appended at the end of the file. Three records thus become four, with the
    // mark at index 1.
    QCOMPARE(stored.size(), 4);
    QCOMPARE(int(stored.at(0).IfDel), 0);
    QCOMPARE(int(stored.at(1).IfDel), 1);
    QCOMPARE(int(stored.at(2).IfDel), 0);
    QCOMPARE(int(stored.at(3).IfDel), 0);
    // The new version needs an ID of its own; with the old one, a search by ID could not tell the
    // two apart.
    QVERIFY(stored.at(3).ID.text() != kId2);
    // The day is kept, but the time is that of saving, 10:30, not the 09:00 of the old version.
    QCOMPARE(stored.at(3).Data, dt(QStringLiteral("02.03.2002 10:30:00")));
    QCOMPARE(stored.at(3).sum().toDouble(), 1234.5);
    QCOMPARE(int(stored.at(3).AnalitCredit), 1);
    QCOMPARE(m_session->EditMode, tarvel::EditMode::NewPosting);
    QCOMPARE(m_session->JournalList.count(), 4);
    // The mark has to reach the record in memory as well as the one in the file.
    QVERIFY(tarvel::FindJournalRecord(m_session->JournalList, kId2).deleted());
    // Sorted again: the new version (02.03 10:30) stands between the old one and the third posting.
    QCOMPARE(m_session->JournalList.at(2)->ID.text(), stored.at(3).ID.text());
}

// A change started without a posting opens with blank values and ends as a plain addition, since
// there is no old version to mark.
void TestDebCred::changeOnTheEmptyRowMarksNothing() {
    loadJournal({record({.date = QStringLiteral("01.03.2002"), .debet = 60, .credit = 51, .sum = 100, .id = kId1})});
    // An administrator passes the ownership check, which leaves the empty ID as the one special
    // condition here.
    m_session->AdminMode = true;
    m_window->changePosting(QString());
    QCOMPARE(m_session->EditMode, tarvel::EditMode::Change);
    QCOMPARE(edit("meData")->text(), QStringLiteral("30.12.99"));
    QCOMPARE(edit("edDebet")->text(), QStringLiteral("0"));
    QCOMPARE(edit("edCredit")->text(), QStringLiteral("0"));
    // The blank record shows its amount without a leading zero. fill() below leaves this text
    // alone, so OK also has to read ",00" as an amount.
    QCOMPARE(edit("edSum")->text(), QStringLiteral(",00"));
    fill(QStringLiteral("15.03.02"), QStringLiteral("60"), QStringLiteral("51"));
    button("BitBtn1")->click();
    QCOMPARE(m_dialogs->texts(), QStringList());
    const QList<TJournalRecord> stored = readJournal(path());
    QCOMPARE(stored.size(), 2);
    // Neither record may be marked: the empty ID must not match the posting that was there before.
    QCOMPARE(int(stored.at(0).IfDel), 0);
    QCOMPARE(int(stored.at(1).IfDel), 0);
}

void TestDebCred::changeStartSortsTheList() {
    // The change start sorts even a list in order: the quicksort turns three equal dates round, and the
    // grid, which maps rows to list positions, is told of the new order.
    const QString d = QStringLiteral("01.03.2002 09:00:00");
    // Accounts 62 and 71 are not in the chart, which does not matter because nothing is saved
    // here. They show which posting the window has loaded.
    loadJournal({record({.date = d, .debet = 60, .credit = 51, .id = kId1}),
                 record({.date = d, .debet = 62, .credit = 51, .id = kId2}),
                 record({.date = d, .debet = 71, .credit = 51, .id = kId3})});
    QSignalSpy reordered(m_window.get(), &TfmDoDebCred::journalReordered);
    m_window->changePosting(kId2);
    // The sort is not stable: with three equal dates the first and last records change places, so
    // 1, 2, 3 becomes 3, 2, 1.
    QCOMPARE(m_session->JournalList.at(0)->ID.text(), kId3);
    QCOMPARE(m_session->JournalList.at(1)->ID.text(), kId2);
    QCOMPARE(m_session->JournalList.at(2)->ID.text(), kId1);
    QCOMPARE(reordered.count(), 1);
    // The fields must come from the posting with the requested ID, looked up in the list as it
    // stands after sorting.
    QCOMPARE(edit("edDebet")->text(), QStringLiteral("62"));

    // Distinct dates in order: the sort leaves them, and the grid is not disturbed.
    m_window->close();
    // After the first sort, index 0 holds the third posting and index 2 the first. With the middle
    // one still at 01.03 09:00, the dates now rise from 01.03 00:00 to 05.03.
    m_session->JournalList.at(0)->Data = dt(QStringLiteral("01.03.2002"));
    m_session->JournalList.at(2)->Data = dt(QStringLiteral("05.03.2002"));
    m_window->changePosting(kId1);
    QCOMPARE(m_session->JournalList.at(0)->ID.text(), kId3);
    QCOMPARE(m_session->JournalList.at(2)->ID.text(), kId1);
    // Still the one signal from the first change: an unchanged order is not announced.
    QCOMPARE(reordered.count(), 1);
    QCOMPARE(edit("edDebet")->text(), QStringLiteral("60"));
}

// The operator may change or delete postings under his own name, compared without regard to case,
// Cyrillic letters and ё included. The whole name has to match, so Иван does not own what Иванов
// entered, and administrator mode lifts the condition.
void TestDebCred::rights_data() {
    QTest::addColumn<QString>("operatorName");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("same") << "Иванов"
                          << "Иванов" << false << true;
    QTest::newRow("cyrillic case") << "иВАНОВ"
                                   << "Иванов" << false << true;
    QTest::newRow("cyrillic ё") << "ЁЖИК"
                                << "ёжик" << false << true;
    QTest::newRow("latin case") << "PETROV"
                                << "petrov" << false << true;
    QTest::newRow("other") << "Петров"
                           << "Иванов" << false << false;
    QTest::newRow("prefix") << "Иван"
                            << "Иванов" << false << false;
    QTest::newRow("administrator") << "Петров"
                                   << "Иванов" << true << true;
}

void TestDebCred::rights() {
    QFETCH(QString, operatorName);
    QFETCH(QString, owner);
    QFETCH(bool, admin);
    QFETCH(bool, allowed);
    loadJournal({record(
        {.date = QStringLiteral("01.03.2002"), .debet = 60, .credit = 51, .sum = 5, .id = kId1, .user = owner})});
    m_session->OperatorName = operatorName;
    m_session->AdminMode = admin;

    m_window->changePosting(kId1);
    // A refused change must neither open the window nor put the session into change mode, or a
    // later save would treat the posting as being edited.
    QCOMPARE(m_window->isVisible(), allowed);
    QCOMPARE(m_session->EditMode == tarvel::EditMode::Change, allowed);
    QCOMPARE(m_dialogs->texts(), allowed ? QStringList() : QStringList{tarvel::kNoRightToEditText});
    m_window->close();

    // The deletion is judged by its own messages, so those of the change attempt are removed
    // first.
    m_dialogs->clear();
    m_window->deletePosting(kId1);
    // The right is checked before the question: without it the user is told so and not asked. No
    // answer is scripted, so the allowed rows count on the scripted dialogs agreeing by default.
    QCOMPARE(m_dialogs->texts(),
             allowed ? QStringList{tarvel::kDeleteQuestionText} : QStringList{tarvel::kNoRightToDeleteText});
    // Deleting sets a mark; the record itself stays in the file and can still be read at index 0.
    QCOMPARE(int(readJournal(path()).at(0).IfDel), allowed ? 1 : 0);
}

void TestDebCred::deleteAsksAndMarks() {
    loadJournal({record({.date = QStringLiteral("01.03.2002"), .debet = 60, .credit = 51, .sum = 5, .id = kId1}),
                 record({.date = QStringLiteral("02.03.2002"), .debet = 60, .credit = 51, .sum = 6, .id = kId2})});
    // Deletion has its own signal, so this spy watches postingDeleted, not the journalChanged that
    // saving emits.
    QSignalSpy changed(m_window.get(), &TfmDoDebCred::postingDeleted);
    // A single scripted answer, used up by the first question. The second deletion below is then
    // agreed to, as the mark shows.
    m_dialogs->answers = {false};
    m_window->deletePosting(kId2);
    QCOMPARE(m_dialogs->entries.at(0).kind, ScriptedDialogs::Question);
    QCOMPARE(m_dialogs->texts(), QStringList{tarvel::kDeleteQuestionText});
    QCOMPARE(int(readJournal(path()).at(1).IfDel), 0);
    QCOMPARE(changed.count(), 0);

    m_window->deletePosting(kId2);
    QCOMPARE(int(readJournal(path()).at(0).IfDel), 0);
    QCOMPARE(int(readJournal(path()).at(1).IfDel), 1);
    // File and list are marked together, and the neighbour stays unmarked in both.
    QVERIFY(m_session->JournalList.at(1)->deleted());
    QVERIFY(!m_session->JournalList.at(0)->deleted());
    QCOMPARE(changed.count(), 1);
}

void TestDebCred::afterChangeAndExitNewIsEmpty() {
    loadJournal({record({.date = QStringLiteral("01.03.2002"),
                         .debet = 60,
                         .credit = 51,
                         .sum = 5,
                         .analitDebet = 1,
                         .id = kId1,
                         .numDoc = QStringLiteral("N1"),
                         .comment = QStringLiteral("К")})});
    m_window->changePosting(kId1);
    QCOMPARE(edit("edDebet")->text(), QStringLiteral("60"));
    // Leaves the window without saving, in the middle of a change.
    button("BitBtn2")->click();
    QVERIFY(!m_window->isVisible());
    QCOMPARE(m_session->EditMode, tarvel::EditMode::Change); // kept until the next new posting or save

    // Has to drop both the change mode and the loaded texts. If the mode survived, the save below
    // would mark the first posting as replaced.
    m_window->newPosting();
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_session->EditMode, tarvel::EditMode::NewPosting);
    QCOMPARE(edit("meData")->text(), QStringLiteral("15.03.02"));
    QCOMPARE(edit("edSum")->text(), QStringLiteral("0,00"));
    for (const char* name : {"edNumDoc", "edDebet", "edCredit", "edComment", "edAnalitDebet", "edAnalitCredit"})
        QCOMPARE(edit(name)->text(), QString());

    fill(QStringLiteral("15.03.02"), QStringLiteral("60"), QStringLiteral("51"));
    button("BitBtn1")->click();
    const QList<TJournalRecord> stored = readJournal(path());
    // One posting added, and the one whose change was abandoned is still live.
    QCOMPARE(stored.size(), 2);
    QCOMPARE(int(stored.at(0).IfDel), 0);
}

void TestDebCred::busyJournalCancelStoresNothing() {
    loadJournal({record({.date = QStringLiteral("01.03.2002"), .debet = 60, .credit = 51, .sum = 5, .id = kId1})});
    const QByteArray before = readFile(path());
    QSignalSpy changed(m_window.get(), &TfmDoDebCred::journalChanged);
    m_window->changePosting(kId1);
    edit("edSum")->setText(QStringLiteral("7,00"));
    {
        // Holds the journal's lock as another user would, and the block ends it before the second
        // OK. The scripted refusal declines to go on waiting, so the save gives up after one
        // question.
        FileLock other(path());
        QVERIFY(other.locked());
        m_dialogs->answers = {false};
        button("BitBtn1")->click();
    }
    QCOMPARE(m_dialogs->texts(), QStringList{tarvel::kJournalBusyText});
    // Cancelling has to leave file and list alike untouched, without half a change in either.
    QCOMPARE(readFile(path()), before);
    QCOMPARE(m_session->JournalList.count(), 1);
    QVERIFY(!m_session->JournalList.at(0)->deleted());
    QCOMPARE(changed.count(), 0);
    // Nothing typed is lost: the window stays with the change, which a second OK stores.
    QVERIFY(m_window->isVisible());
    QCOMPARE(edit("edSum")->text(), QStringLiteral("7,00"));
    QCOMPARE(m_session->EditMode, tarvel::EditMode::Change);
    m_dialogs->clear();
    button("BitBtn1")->click();
    QVERIFY(m_dialogs->entries.isEmpty());
    const QList<TJournalRecord> stored = readJournal(path());
    // The second OK completes the same change: the old version is marked and the new one, with
    // 7,00, appended.
    QCOMPARE(stored.size(), 2);
    QCOMPARE(int(stored.at(0).IfDel), 1);
    QCOMPARE(stored.at(1).sum().toLongDouble(), 7.0L);
    QVERIFY(!m_window->isVisible());
    QCOMPARE(changed.count(), 1);
}

// A journal that cannot be written at all: the message, and the posting still in the window.
void TestDebCred::failedWriteKeepsTheWindow() {
    // An ordinary file stands where the path needs a directory, so the data folder cannot be
    // created, whatever rights the test runs with.
    writeFile(m_dir->filePath(QStringLiteral("blocker")), QByteArray("x"));
    m_session->DataDir = m_dir->filePath(QStringLiteral("blocker/Data/"));
    QSignalSpy changed(m_window.get(), &TfmDoDebCred::journalChanged);
    m_window->newPosting();
    fill(QStringLiteral("15.03.02"), QStringLiteral("60"), QStringLiteral("51"), QStringLiteral("12,50"));
    edit("edNumDoc")->setText(QStringLiteral("ПКО-17"));
    edit("edComment")->setText(QStringLiteral("Оплата счета"));
    button("BitBtn1")->click();
    QCOMPARE(m_dialogs->entries.size(), 1);
    QCOMPARE(m_dialogs->entries.at(0).kind, ScriptedDialogs::Error);
    QVERIFY(m_window->isVisible());
    QCOMPARE(changed.count(), 0);
    // The list must not run ahead of the file: a posting that was not written does not appear in
    // memory either.
    QCOMPARE(m_session->JournalList.count(), 0);
    const QStringList texts = {edit("meData")->text(),   edit("edNumDoc")->text(), edit("edDebet")->text(),
                               edit("edCredit")->text(), edit("edSum")->text(),    edit("edComment")->text()};
    QCOMPARE(texts, (QStringList{"15.03.02", "ПКО-17", "60", "51", "12,50", "Оплата счета"}));

    m_dialogs->clear();
    // With a usable folder, the second OK saves what is still in the window, without the fields
    // being filled again.
    m_session->DataDir = m_dir->path() + QLatin1Char('/');
    button("BitBtn1")->click();
    QVERIFY(m_dialogs->entries.isEmpty());
    QCOMPARE(readJournal(path()).size(), 1);
    QVERIFY(!m_window->isVisible());
}

// In the first row the mark fails and the new version can be taken back. In the second, taking it
// back fails too, so both versions stay live.
void TestDebCred::failedMarkOfAChange_data() {
    QTest::addColumn<bool>("retractionStored");
    QTest::newRow("new version retracted") << true;
    QTest::newRow("both marks fail") << false;
}

// Makes the write of the mark fail in the middle of a change. A trial run counts the file
// operations, then savePosting() runs with the failure set at the operation before the last, so
// the test does not depend on a fixed number of operations.
void TestDebCred::failedMarkOfAChange() {
    QFETCH(bool, retractionStored);
    const TJournalRecord old =
        record({.date = QStringLiteral("01.03.2002"), .debet = 60, .credit = 51, .sum = 5, .id = kId1});
    TJournalRecord changed =
        record({.date = QStringLiteral("01.03.2002 10:30:00"), .debet = 60, .credit = 51, .sum = 7});

    // How many file operations a change takes: its last two are the mark and its sync.
    writeJournal(path(), {old});
    tarvel::fileutil::failOperationAt(0, 0);
    QCOMPARE(tarvel::ReplaceRecord(path(), kId1, changed, *m_dialogs), tarvel::ReplaceResult::Stored);
    const int operations = tarvel::fileutil::operationCount();

    // The trial run has already changed the file, so it is written anew with the old posting
    // alone, and the list is filled to match.
    loadJournal({old});
    // The state changePosting() would leave behind, set by hand because savePosting() is called
    // without the window.
    m_session->EditMode = tarvel::EditMode::Change;
    m_session->EditedID = kId1;
    // The mark cannot be written; then, for both failing, neither can the old record be put back.
    tarvel::fileutil::failOperationAt(operations - 1, EIO, retractionStored ? 1 : 3);
    const tarvel::SaveResult result = tarvel::savePosting(*m_session, changed, *m_dialogs);
    // The failure setting outlives the call, so it is cleared before the journal is read back and
    // before another test touches a file.
    tarvel::fileutil::failOperationAt(0, 0);

    const QList<TJournalRecord> stored = readJournal(path());
    QCOMPARE(int(stored.at(0).IfDel), 0); // the old version could not be marked
    // Stored as it stands, the change is no longer pending; taken back, it may be saved again.
    QCOMPARE(m_session->EditMode == tarvel::EditMode::Change, retractionStored);
    // However many operations failed, the user gets one message, made up of the outcome and the
    // system's reason.
    QCOMPARE(m_dialogs->entries.size(), 1);
    QCOMPARE(m_dialogs->entries.last().kind, ScriptedDialogs::Error);
    const QString reason = QStringLiteral("\r\nНе удается записать %1: ошибка ввода-вывода").arg(path());
    if (retractionStored) {
        QCOMPARE(result, tarvel::SaveResult::ChangeUndone);
        // Under the one lock the new record is simply cut off again.
        QCOMPARE(stored.size(), 1);
        QCOMPARE(m_dialogs->texts(), QStringList{tarvel::kChangeNotMarkedText + reason});
        QCOMPARE(m_session->JournalList.count(), 1);
    } else {
        QCOMPARE(result, tarvel::SaveResult::BothLive);
        QCOMPARE(stored.size(), 2);
        // With both versions live the amount counts twice until one is deleted, which is why this
        // outcome has a message of its own.
        QCOMPARE(int(stored.at(1).IfDel), 0);
        QCOMPARE(m_dialogs->texts(), QStringList{tarvel::kBothLiveText + reason});
        // The list shows what the file holds: both versions, so the user can delete one.
        QCOMPARE(m_session->JournalList.count(), 2);
        QVERIFY(!m_session->JournalList.at(0)->deleted() && !m_session->JournalList.at(1)->deleted());
    }
}

// A marked posting, as the register lists them, is never opened for a change that OK would append.
void TestDebCred::markedPostingIsNotOpened() {
    loadJournal({record(
        {.date = QStringLiteral("01.03.2002"), .debet = 60, .credit = 51, .sum = 5, .id = kId1, .deleted = true})});
    m_window->changePosting(kId1);
    // The list holds the posting with its mark, so the refusal takes place before a window opens,
    // not at OK.
    QVERIFY(!m_window->isVisible());
    QVERIFY(m_session->EditMode == tarvel::EditMode::NewPosting);
    QCOMPARE(readJournal(path()).size(), 1);
}

// Another workstation, with its own loaded journal, changed or deleted the posting first: this one's
// change or deletion writes nothing, says why, keeps what was typed and asks for the journal anew.
void TestDebCred::postingGoneAtAnotherWorkstation_data() {
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("change");
    for (const char* other : {"change", "delete"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 there, change here").arg(QLatin1String(other))))
            << QString::fromLatin1(other) << true;
        QTest::newRow(qPrintable(QStringLiteral("%1 there, delete here").arg(QLatin1String(other))))
            << QString::fromLatin1(other) << false;
    }
}

// The second session stores its change or deletion first, while this one's list still shows the
// posting as live. The conflict can therefore come to light only when the file is read again at
// saving or deleting.
void TestDebCred::postingGoneAtAnotherWorkstation() {
    QFETCH(QString, other);
    QFETCH(bool, change);
    loadJournal({record({.date = QStringLiteral("01.03.2002"), .debet = 60, .credit = 51, .sum = 5, .id = kId1})});

    Session b;
    b.DataDir = m_session->DataDir;
    b.clock = m_session->clock;
    b.WorkStart = m_session->WorkStart;
    b.WorkEnd = m_session->WorkEnd;
    b.OperatorName = QStringLiteral("Петров");
    // Петров may touch a posting he does not own only in administrator mode.
    b.AdminMode = true;
    // Gives the second session its own entry for the posting, so what it does there does not reach
    // the first session's list.
    b.JournalList.append(*m_session->JournalList.at(0));
    ScriptedDialogs bDialogs;
    if (other == QLatin1String("change")) {
        // savePosting() reads the mode and the ID of the old version from the session, so both are
        // set before the call.
        b.EditMode = tarvel::EditMode::Change;
        b.EditedID = kId1;
        const TJournalRecord v =
            record({.date = QStringLiteral("01.03.2002 11:00:00"), .debet = 60, .credit = 51, .sum = 6});
        QCOMPARE(tarvel::savePosting(b, v, bDialogs), tarvel::SaveResult::Stored);
    } else {
        QCOMPARE(tarvel::deletePosting(b, kId1, bDialogs), tarvel::DeleteResult::Marked);
    }
    // Taken after the other workstation is done, so the last comparison shows that this one has
    // written nothing.
    const QByteArray before = readFile(path());

    QSignalSpy outdated(m_window.get(), &TfmDoDebCred::journalOutdated);
    QSignalSpy saved(m_window.get(), &TfmDoDebCred::journalChanged);
    QSignalSpy deleted(m_window.get(), &TfmDoDebCred::postingDeleted);
    if (change) {
        m_window->changePosting(kId1);
        // The window still opens, because the loaded list knows nothing of the other workstation's
        // action.
        QVERIFY(m_window->isVisible());
        edit("edSum")->setText(QStringLiteral("9,00"));
        edit("edComment")->setText(QStringLiteral("исправлено"));
        button("BitBtn1")->click();
        QCOMPARE(m_dialogs->texts(), QStringList{tarvel::kChangedElsewhereText});
        QCOMPARE(m_dialogs->entries.at(0).kind, ScriptedDialogs::Information);
        // The window stays with what was typed.
        QVERIFY(m_window->isVisible());
        QCOMPARE(edit("edSum")->text(), QStringLiteral("9,00"));
        QCOMPARE(edit("edComment")->text(), QStringLiteral("исправлено"));
        QCOMPARE(saved.count(), 0);
    } else {
        m_window->deletePosting(kId1);
        // The question comes first and the conflict second: the file is consulted after the user
        // has agreed.
        QCOMPARE(m_dialogs->texts(), (QStringList{tarvel::kDeleteQuestionText, tarvel::kDeletedElsewhereText}));
        QCOMPARE(deleted.count(), 0);
    }
    // Asks once for the journal to be loaded again, after a refused change as after a refused
    // deletion.
    QCOMPARE(outdated.count(), 1);
    // Nothing appended, nothing revived or marked.
    QCOMPARE(readFile(path()), before);
}

// A start with no data folder: the first posting creates it, with its missing parents.
void TestDebCred::firstSaveCreatesTheDataFolder() {
    // Three nested folders are absent, so creating just the last one would not be enough.
    m_session->DataDir = m_dir->filePath(QStringLiteral("Бухгалтерия/2002/Data/"));
    m_window->newPosting();
    fill(QStringLiteral("15.03.02"), QStringLiteral("60"), QStringLiteral("51"), QStringLiteral("3,00"));
    button("BitBtn1")->click();
    QVERIFY(m_dialogs->entries.isEmpty());
    QCOMPARE(readJournal(path()).size(), 1);
    QVERIFY(!m_window->isVisible());
}

// Text put into a field other than by typing skips the key filter: refused at OK, not stored as "?".
void TestDebCred::textOutsideTheCodePageIsRefused() {
    m_window->newPosting();
    fill(QStringLiteral("15.03.02"), QStringLiteral("60"), QStringLiteral("51"), QStringLiteral("3,00"));
    // № and the dash are in Windows-1251, so the sum sign at the end is the one character that
    // causes the refusal.
    edit("edComment")->setText(QStringLiteral("Счет № 5 — оплата ∑"));
    button("BitBtn1")->click();
    // The message names the field by its Russian label, not by its object name.
    QCOMPARE(m_dialogs->texts(), QStringList{tarvel::textNotInCodePageText(QStringLiteral("Комментарий"))});
    QVERIFY(m_dialogs->texts().first().startsWith(QStringLiteral("В поле «Комментарий» есть знаки")));
    QVERIFY(!QFile::exists(path()));
    QVERIFY(m_window->isVisible());
    QCOMPARE(edit("edComment")->text(), QStringLiteral("Счет № 5 — оплата ∑"));
}

// Covers the eight entry fields, since a field could keep the key to itself and so block saving.
void TestDebCred::enterSavesFromAnyField_data() {
    QTest::addColumn<QString>("field");
    for (const char* name :
         {"meData", "edNumDoc", "edDebet", "edAnalitDebet", "edCredit", "edAnalitCredit", "edSum", "edComment"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestDebCred::enterSavesFromAnyField() {
    QFETCH(QString, field);
    m_window->newPosting();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    fill(QStringLiteral("15.03.02"), QStringLiteral("60"), QStringLiteral("51"), QStringLiteral("3,00"));
    QTest::keyClick(edit(field.toLatin1().constData()), Qt::Key_Return);
    QVERIFY(m_dialogs->entries.isEmpty());
    QCOMPARE(readJournal(path()).size(), 1);
    QVERIFY(!m_window->isVisible());

    // The keypad's Enter too.
    m_window->newPosting();
    fill(QStringLiteral("15.03.02"), QStringLiteral("60"), QStringLiteral("51"), QStringLiteral("4,00"));
    // The keypad sends Key_Enter, a different key code from Key_Return, so handling one does not
    // cover the other.
    QTest::keyClick(edit(field.toLatin1().constData()), Qt::Key_Enter, Qt::KeypadModifier);
    // The same window, hidden after the first save and opened again, adds a second posting.
    QCOMPARE(readJournal(path()).size(), 2);
    QVERIFY(!m_window->isVisible());
}

void TestDebCred::escapeCloses() {
    m_window->newPosting();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // A posting that OK would accept, so a save triggered by Escape would show as a journal file.
    fill(QStringLiteral("15.03.02"), QStringLiteral("60"), QStringLiteral("51"), QStringLiteral("3,00"));
    QTest::keyClick(edit("edComment"), Qt::Key_Escape);
    QVERIFY(!m_window->isVisible());
    QVERIFY(!QFile::exists(path()));
    QVERIFY(m_dialogs->entries.isEmpty());
}

void TestDebCred::tabGoesInReadingOrder() {
    // Tab skips disabled buttons, so the pickers have to be on to appear in the order.
    m_window->setPickersEnabled(true);
    m_window->newPosting();
    // Until the window is active, focusWidget() may be null, and the loop below uses it unchecked.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    edit("meData")->setFocus();
    QStringList order;
    // Notes the focused widget and then presses Tab, fifteen times for fifteen stops. The last
    // press has to lead back to the date field, which is checked after the loop.
    for (int i = 0; i < 15; ++i) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(order, (QStringList{"meData", "SpeedButton1", "edNumDoc", "edDebet", "btnDebet", "edAnalitDebet",
                                 "btnAnalitDebet", "edCredit", "btnCredit", "edAnalitCredit", "BtnAnalitCredit",
                                 "edSum", "edComment", "BitBtn1", "BitBtn2"}));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("meData"));
}

QTEST_MAIN(TestDebCred)
#include "tst_debcred.moc"
