/*
 * Drives two windows derived from ReferenceListWindow through one set of Qt tests. A Book record
 * holds everything that differs between them: how to build the window, where its list and file
 * are, its messages and its pick targets. Each data function puts a Book pointer into its rows,
 * and the test body builds a fresh Fixture from it. The body then works the window by menu
 * actions, keys or field text. The results are read back from the session's list, the list box,
 * the saved file, the recorded dialogs and Session::PickTarget, which carries the current mode
 * between windows.
 */
#include "ledger/Session.h"
#include "reference/AnalitPlanUnit.h"
#include "reference/CorrectAnalitPlanUnit.h"
#include "reference/CorrectPlanCountUnit.h"
#include "reference/PlanCountUnit.h"
#include "reference/ReferenceEntryDialog.h"
#include "reference/ReferenceListWindow.h"

#include "ReferenceFixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

#include <memory>

// What the chart of accounts and the counterparty list do alike, run once for each of them. Every row's
// name begins with its book ("chart/…", "counterparty/…"); what only one of them does is tested in its
// own file.

using tarvel::PickTarget;
using testutil::Posting;

namespace {

using reftest::listBytes;
using reftest::typeText;

// What tells the two books apart where their behaviour is the same.
struct Book {
    // Goes in front of the row names and is used alone where a book has a single row, so it has to
    // differ between the books.
    const char* tag;
    // A plain function pointer, so the lambdas below may capture nothing. The window comes back
    // owned through its base class, which is how the shared tests handle it.
    std::unique_ptr<ReferenceListWindow> (*make)(Session&, UserDialogs&);
    // Pointers to members rather than values, because every test has its own Session: the same
    // Book can then be applied to whichever session the fixture holds.
    QString (Session::*path)() const;
    QStringList Session::*list;
    const char* listName;
    // Compared with objectName() and passed to findChild(), so it must match the menu's object
    // name letter for letter; the two books differ here.
    const char* helpMenuName;
    // Looked for inside the error text when a save fails. The path used for reading and writing
    // comes from the path member instead.
    QString fileName;
    // Tests address these lines by position: row 1 must exist, and must be the line whose number
    // the rows below spell out ("51", "7"). Changing the order or the numbers means changing those
    // rows too.
    QStringList lines; // what most tests start from
    // These texts are compared whole, so a change of wording or punctuation in a window has to be
    // made here as well.
    QString noNumberText;
    QString zeroText;
    QString noDescriptionText;
    QString outOfRangeHead; // + the number + outOfRangeTail
    QString outOfRangeTail;
    QList<int> pickValues; // the PickTarget values whose pick goes somewhere
    // The window's own names of showLine and addLine, as other windows call them.
    void (*showNumber)(ReferenceListWindow&, const QString&);
    void (*addNumber)(ReferenceListWindow&, const QString&);
};

// The values follow the order of Book's members, and several neighbours share a type, so two
// swapped strings would still compile. The lines are in number order, the order in which this book
// keeps its list.
const Book kChart = {
    "chart",
    [](Session& s, UserDialogs& d) -> std::unique_ptr<ReferenceListWindow> {
        // The lambda names its return type because it would otherwise return a pointer to the
        // derived class and no longer convert to the function pointer in Book.
        return std::make_unique<TfmPlanCount>(s, d);
    },
    &Session::planCountPath,
    &Session::PlanCountList,
    "lbPlanCount",
    "mmHellp",
    QStringLiteral("PlanCount.bin"),
    {QStringLiteral("50 = Касса"), QStringLiteral("51 = Расчетные счета"),
     QStringLiteral("60 = Расчеты с поставщиками и подрядчиками")},
    QStringLiteral("Необходимо указать номер счета!"),
    QStringLiteral("Счет 0 используется для системных нужд!"),
    QStringLiteral("Необходимо ввести описание счета!"),
    QStringLiteral("Счет "),
    QStringLiteral(" недопустим!\r\nНомер счета должен быть от 1 до 65535."),
    {1, 2, 6, 7, 8},
    [](ReferenceListWindow& w, const QString& n) { static_cast<TfmPlanCount&>(w).showAccount(n); },
    [](ReferenceListWindow& w, const QString& n) { static_cast<TfmPlanCount&>(w).addAccount(n); },
};

// The lines are in order of description, by which this list is sorted; their numbers happen to
// rise as well. The casts in the last two lambdas hold because the windows they are given were
// built by this Book's own make.
const Book kCounterparties = {
    "counterparty",
    [](Session& s, UserDialogs& d) -> std::unique_ptr<ReferenceListWindow> {
        return std::make_unique<TfmAnalitPlan>(s, d);
    },
    &Session::analitPlanPath,
    &Session::AnalitPlanList,
    "lbAnalitPlan",
    "mmHelp",
    QStringLiteral("AnalitPlan.bin"),
    {QStringLiteral("3 = Иванов"), QStringLiteral("7 = Петров")},
    QStringLiteral("Необходимо указать номер кода!"),
    QStringLiteral("Код 0 используется для системных нужд!"),
    QStringLiteral("Необходимо ввести описание кода!"),
    QStringLiteral("Код "),
    QStringLiteral(" недопустим!\r\nКод контрагента должен быть от 1 до 65535."),
    {1, 2, 6, 9, 10},
    [](ReferenceListWindow& w, const QString& c) { static_cast<TfmAnalitPlan&>(w).showAnalit(c); },
    [](ReferenceListWindow& w, const QString& c) { static_cast<TfmAnalitPlan&>(w).addAnalit(c); },
};

// Holds addresses, not copies. Both books live until the program ends, so the pointers stored in
// test rows stay valid while the tests run.
const QList<const Book*> kBooks = {&kChart, &kCounterparties};

// Fits the shared fixture to one book by handing it that book's path, list name and window maker.
// It hides the base template's name in this file, so the tests can simply write Fixture.
struct Fixture : reftest::Fixture<ReferenceListWindow> {
    // A reference, so the Book must outlive the fixture. It is set after the base class has been
    // constructed, which is why the base gets its arguments from b and not from this member.
    const Book& book;
    Fixture(const Book& b, const QStringList& lines)
        : reftest::Fixture<ReferenceListWindow>(lines, b.path, b.listName, b.make), book(b) {}
    // Starts from the book's usual lines; tests that need an empty list or a special order use the
    // other constructor.
    explicit Fixture(const Book& b) : Fixture(b, b.lines) {}

    // Returns the session's own list, not a copy. Tests use that to change the data without the
    // window knowing. The member access book.list binds tighter than the .* operator, so no
    // brackets are needed.
    QStringList& list() { return session.*book.list; }
};

// Every _data function starts with this column; the row's name gets the book's tag in front.
void addBookColumn() {
    // Has to be the first column added, because the helpers below stream the Book pointer before
    // anything else.
    QTest::addColumn<const Book*>("book");
}
// Returns the new row so that the caller can stream the remaining values, in the order in which
// the columns were added. For example, row(&kChart, "51") makes the row "chart/51" with its first
// column already filled.
QTestData& row(const Book* b, const char* name) {
    return QTest::addRow("%s/%s", b->tag, name) << b;
}
// For tests that need nothing but the book: one row each, named by the tag alone.
void rowPerBook() {
    addBookColumn();
    for (const Book* b : kBooks)
        QTest::newRow(b->tag) << b;
}

// Takes the list by value, so the caller's list stays whole and can still be compared later. The
// index must be within the list.
QStringList without(QStringList lines, int index) {
    lines.removeAt(index);
    return lines;
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to get its rows. The class has no members of its own: each run builds its own Fixture, so
// the rows do not depend on one another or on their order.
class TestReferenceWindows : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test, so the locale is set before any window or
    // session is built.
    void initTestCase() { testutil::useRussianLocale(); }

    void missingFileLeavesTheListEmpty_data() { rowPerBook(); }
    void missingFileLeavesTheListEmpty() {
        QFETCH(const Book*, book);
        // Starting with no lines must leave both the session's list and the list box empty, and it
        // must not bring up a message.
        Fixture f(*book, {});
        QVERIFY(f.list().isEmpty());
        QCOMPARE(f.lb()->count(), 0);
        QVERIFY(f.dialogs.entries.isEmpty());
    }

    void menusHaveTheirNamesAndCaptions_data() { rowPerBook(); }
    void menusHaveTheirNamesAndCaptions() {
        QFETCH(const Book*, book);
        Fixture f(*book);
        // The main menu's captions begin with a capital and the popup's twins do not, so the two
        // sets are compared separately, each under its own object name.
        const QList<QPair<const char*, QString>> items = {{"mmAdd", "Добавить"},        {"mmEdit", "Корректировать"},
                                                          {"mmDelete", "Удалить"},      {"mmPrint", "Печатать"},
                                                          {"mmContents", "Содержание"}, {"mmAbout", "О программе"},
                                                          {"ppmAdd", "добавить"},       {"ppmEdit", "корректировать"},
                                                          {"ppmDelete", "удалить"},     {"ppmPrint", "печатать"}};
        for (const auto& [name, caption] : items) {
            QAction* a = f.action(name);
            // A failed check returns from the test at once, so the next line is not reached with a
            // null action; the name given as message tells which item was missing.
            QVERIFY2(a, name);
            QCOMPARE(a->text(), caption);
        }
        QVERIFY(f.action("mmPrint")->isEnabled());
        QVERIFY(f.action("ppmPrint")->isEnabled());
        // In this order, the print item after a separator.
        const QList<QAction*> bar = f.w->menuBar()->actions();
        // Checked before indexing: with fewer than two menus the lines below would read past the
        // end of the list.
        QCOMPARE(bar.size(), 2);
        QCOMPARE(bar[0]->text(), QStringLiteral("Действие"));
        QCOMPARE(bar[1]->text(), QStringLiteral("Помощь"));
        QCOMPARE(bar[1]->menu()->objectName(), QLatin1String(book->helpMenuName));
        // menuLayout gives one "name caption" string for each item and "-" for a separator, so a
        // single comparison covers the order, the names and the place of the separator.
        QCOMPARE(reftest::menuLayout(bar[0]->menu()->actions()),
                 (QStringList{"mmAdd Добавить", "mmEdit Корректировать", "mmDelete Удалить", "-", "mmPrint Печатать"}));
        QCOMPARE(reftest::menuLayout(bar[1]->menu()->actions()),
                 (QStringList{"mmContents Содержание", "mmAbout О программе"}));
        auto* popup = f.w->findChild<QMenu*>(QStringLiteral("PopupMenu1"));
        QVERIFY(popup);
        QCOMPARE(reftest::menuLayout(popup->actions()), (QStringList{"ppmAdd добавить", "ppmEdit корректировать",
                                                                     "ppmDelete удалить", "-", "ppmPrint печатать"}));
        // The commands are enabled although the test has selected no line. Edit therefore has to
        // cope with a missing selection by itself, which changeWithoutSelectionDoesNothing checks.
        for (const char* name : {"mmAdd", "mmEdit", "mmDelete", "ppmAdd", "ppmEdit", "ppmDelete"})
            QVERIFY2(f.action(name)->isEnabled(), name);
        auto* help = f.w->findChild<QMenu*>(QLatin1String(book->helpMenuName));
        QVERIFY(help);
        QCOMPARE(help->title(), QStringLiteral("Помощь"));
        QCOMPARE(f.w->menuBar()->actions().first()->text(), QStringLiteral("Действие"));
    }

    void labelsNameTheirFields_data() { rowPerBook(); }
    void labelsNameTheirFields() {
        QFETCH(const Book*, book);
        Fixture f(*book);
        auto* l1 = f.dlg()->findChild<QLabel*>(QStringLiteral("Label1"));
        auto* l2 = f.dlg()->findChild<QLabel*>(QStringLiteral("Label2"));
        QCOMPARE(l1->text(), QStringLiteral("Номер"));
        QCOMPARE(l2->text(), QStringLiteral("Описание"));
        // The buddy ties a label to the field it stands for. Comparing it catches crossed labels,
        // which the texts alone would not show.
        QCOMPARE(l1->buddy(), f.edPCount());
        QCOMPARE(l2->buddy(), f.edPComment());
        QCOMPARE(f.dlg()->findChild<QPushButton*>(QStringLiteral("BitBtn2"))->text(), QStringLiteral("Выход"));
    }

    void popupItemsRunTheirMainMenuTwins_data() {
        addBookColumn();
        QTest::addColumn<QString>("rawCode"); // of the second line
        // The blank belongs to the expected value: the line is cut at "=", so "51 = Расчетные
        // счета" puts "51 " into the number field.
        row(&kChart, "51") << "51 ";
        row(&kCounterparties, "7") << "7 ";
    }
    void popupItemsRunTheirMainMenuTwins() {
        QFETCH(const Book*, book);
        QFETCH(QString, rawCode);
        Fixture f(*book);
        QVERIFY(f.show());
        // The change command works on the selected line, so one has to be selected first.
        f.lb()->setCurrentRow(1);
        f.action("ppmEdit")->trigger();
        QCOMPARE(f.session.PickTarget, PickTarget::ChangeLine);
        QVERIFY(f.dlg()->isVisible());
        QCOMPARE(f.edPCount()->text(), rawCode);
        // While a line is being changed its number is locked; the description is what the user may
        // edit.
        QVERIFY(!f.edPCount()->isEnabled());
        // Given while the change dialog is still open: the same dialog must switch to adding,
        // which unlocks the number field and drops the old number.
        f.action("ppmAdd")->trigger();
        QCOMPARE(f.session.PickTarget, PickTarget::AddLine);
        QVERIFY(f.edPCount()->isEnabled());
        QCOMPARE(f.edPCount()->text(), QString());
    }

    // Written before any ordering, so the file shows the line exactly as it was put together.
    void addKeepsTheBlanksAsTyped_data() { rowPerBook(); }
    // The line is the number, " = " and the description untouched. With two blanks typed in front,
    // three follow the equals sign: "7 =   Товары  ".
    void addKeepsTheBlanksAsTyped() {
        QFETCH(const Book*, book);
        Fixture f(*book, {QStringLiteral("1 = a")});
        f.action("mmAdd")->trigger();
        f.edPCount()->setText(QStringLiteral("7"));
        f.edPComment()->setText(QStringLiteral("  Товары  "));
        f.ok();
        const QStringList expected = {QStringLiteral("1 = a"), QStringLiteral("7 =   Товары  ")};
        QCOMPARE(f.file(), listBytes(expected));
    }

    void addOfAnExistingNumberIsRefused_data() {
        addBookColumn();
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        row(&kChart, "051") << "mmAdd"
                            << "051"
                            << "Касса"
                            << "Счет с таким номером уже существует!"
                            << "Справочник счетов - добавить счет";
        // Uses the popup's command where the row above uses the main menu's. This book's message
        // quotes the number as typed, "07" and not "7".
        row(&kCounterparties, "07") << "ppmAdd"
                                    << "07"
                                    << "Петров"
                                    << "Аналитический код 07 уже существует!"
                                    << "Аналитический справочник - добавить код";
    }
    void addOfAnExistingNumberIsRefused() {
        QFETCH(const Book*, book);
        QFETCH(QString, command);
        QFETCH(QString, number);
        QFETCH(QString, description);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        Fixture f(*book);
        QVERIFY(f.show());
        f.action(qPrintable(command))->trigger();
        f.type(number, description);
        f.ok();
        QCOMPARE(f.dialogs.texts(), QStringList{message});
        QCOMPARE(f.dialogs.entries.first().kind, ScriptedDialogs::Information);
        // The refusal leads the user to the line that already has the number. The dialog stays
        // open in add mode, and neither the list nor the file is touched.
        QCOMPARE(f.selected(), 1);
        QVERIFY(f.dlg()->isVisible());
        QCOMPARE(f.dlg()->windowTitle(), caption);
        QCOMPARE(f.session.PickTarget, PickTarget::AddLine);
        QCOMPARE(f.list(), book->lines);
        QCOMPARE(f.file(), listBytes(book->lines));
    }

    void refusals_data() {
        addBookColumn();
        QTest::addColumn<bool>("typed"); // else pasted, past the key filters
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("message");
        // What the number field holds after the refusal: a zero is wiped, while blanks, or a good
        // number whose description is missing, stay as entered.
        QTest::addColumn<QString>("numberAfter");
        for (const Book* b : kBooks) {
            row(b, "no number") << false << ""
                                << "Склад" << b->noNumberText << "";
            // Blanks count as no number rather than as something that fails to convert, and they
            // are left in the field.
            row(b, "blanks only") << false << "   "
                                  << "Склад" << b->noNumberText << "   ";
            row(b, "zero") << false << "0"
                           << "Склад" << b->zeroText << "";
            // Both fields are wrong here, but exactly one message is expected: the zero is
            // reported before the missing description.
            row(b, "zeros") << false << "000"
                            << "" << b->zeroText << "";
            row(b, "no description") << false << "15"
                                     << "" << b->noDescriptionText << "15";
            // A description of blanks alone is refused like an empty one, although blanks around a
            // real description are kept (see addKeepsTheBlanksAsTyped).
            row(b, "blank description") << false << "15"
                                        << "   " << b->noDescriptionText << "15";
            row(b, "typed, no number") << true << ""
                                       << "Сидоров" << b->noNumberText << "";
            row(b, "typed, zero") << true << "0"
                                  << "Сидоров" << b->zeroText << "";
            // The same order of checks as for "zeros" above, this time with the number typed.
            row(b, "typed, zeros before description") << true << "00"
                                                      << "" << b->zeroText << "";
            row(b, "typed, blank description") << true << "9"
                                               << "  " << b->noDescriptionText << "9";
        }
    }
    void refusals() {
        QFETCH(const Book*, book);
        QFETCH(bool, typed);
        QFETCH(QString, number);
        QFETCH(QString, description);
        QFETCH(QString, message);
        QFETCH(QString, numberAfter);
        Fixture f(*book);
        f.action("mmAdd")->trigger();
        if (typed) {
            f.type(number, description);
        } else {
            // setText sends no key events, so OK meets the text as it is given here and has to
            // make the checks itself.
            f.edPCount()->setText(number);
            f.edPComment()->setText(description);
        }
        f.ok();
        // Compares the whole list of messages, so a second message after the first would fail too.
        QCOMPARE(f.dialogs.texts(), QStringList{message});
        QCOMPARE(f.edPCount()->text(), numberAfter);
        QVERIFY(f.dlg()->isVisible());
        QCOMPARE(f.session.PickTarget, PickTarget::AddLine);
        QCOMPARE(f.list(), book->lines);
        QCOMPARE(f.file(), listBytes(book->lines));
    }

    void numberFieldTakesDigitsOnly_data() {
        addBookColumn();
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("afterBackspace");
        for (const Book* b : kBooks) {
            // Of "1a 2-.,3я" the digits 1, 2 and 3 get through. Backspace then leaves "12", which
            // shows that the filter lets editing keys pass and does not swallow everything that is
            // no digit.
            row(b, "signs and letters") << "1a 2-.,3я"
                                        << "123"
                                        << "12";
            row(b, "a blank") << "4x 2"
                              << "42"
                              << "4";
        }
    }
    void numberFieldTakesDigitsOnly() {
        QFETCH(const Book*, book);
        QFETCH(QString, typed);
        QFETCH(QString, number);
        QFETCH(QString, afterBackspace);
        Fixture f(*book);
        f.action("mmAdd")->trigger();
        typeText(f.edPCount(), typed);
        QCOMPARE(f.edPCount()->text(), number);
        QTest::keyClick(f.edPCount(), Qt::Key_Backspace);
        QCOMPARE(f.edPCount()->text(), afterBackspace);
    }

    // The counterparty description also refuses "=": it would split the line wrongly on the next sort.
    void descriptionRefusesWhatTheFileCannotHold_data() {
        addBookColumn();
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("afterTyping");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QString>("afterInsert");
        // The euro sign is taken and the check mark is dropped, which leaves the blank typed
        // before it at the end. Inserting "日本" then adds nothing at all. The equals sign stays,
        // since this book allows it.
        row(&kChart, "outside the code page") << "Касса €=1 ✓"
                                              << "Касса €=1 "
                                              << "日本"
                                              << "Касса €=1 ";
        row(&kChart, "equals sign") << "ООО \"А=Б\""
                                    << "ООО \"А=Б\""
                                    << " и=К"
                                    << "ООО \"А=Б\" и=К";
        row(&kCounterparties, "outside the code page") << "Касса €=1 ✓"
                                                       << "Касса €1 "
                                                       << "日本"
                                                       << "Касса €1 ";
        // The equals sign goes and its neighbours stay, both when typed (А=Б becomes АБ) and when
        // inserted ( и=К becomes  иК).
        row(&kCounterparties, "equals sign") << "ООО \"А=Б\""
                                             << "ООО \"АБ\""
                                             << " и=К"
                                             << "ООО \"АБ\" иК";
    }
    void descriptionRefusesWhatTheFileCannotHold() {
        QFETCH(const Book*, book);
        QFETCH(QString, typed);
        QFETCH(QString, afterTyping);
        QFETCH(QString, inserted);
        QFETCH(QString, afterInsert);
        Fixture f(*book);
        f.action("mmAdd")->trigger();
        typeText(f.edPComment(), typed);
        QCOMPARE(f.edPComment()->text(), afterTyping);
        // Puts the text in at the cursor without key events, as a paste does, so filtering the
        // keys alone would not be enough to pass.
        f.edPComment()->insert(inserted);
        QCOMPARE(f.edPComment()->text(), afterInsert);
    }

    void pastedNumberThatIsNoNumberStopsWithTheConversionError_data() { rowPerBook(); }
    // "12a" cannot be converted at all, so an Error naming the text is expected. Signed numbers
    // such as "-5" get the range message instead, see addRefusesNumbersNoPostingCanCarry.
    void pastedNumberThatIsNoNumberStopsWithTheConversionError() {
        QFETCH(const Book*, book);
        Fixture f(*book);
        // Taken before the command, so the file is compared with its own earlier bytes.
        const QByteArray before = f.file();
        f.action("mmAdd")->trigger();
        f.edPCount()->setText(QStringLiteral("12a"));
        f.edPComment()->setText(QStringLiteral("Склад"));
        f.ok();
        QCOMPARE(f.dialogs.entries.size(), 1);
        QCOMPARE(f.dialogs.entries.first().kind, ScriptedDialogs::Error);
        QVERIFY(f.dialogs.entries.first().text.contains(QStringLiteral("12a")));
        QVERIFY(f.dlg()->isVisible());
        QCOMPARE(f.list(), book->lines);
        QCOMPARE(f.file(), before);
    }

    // A line end would split the line in the file: such a line could never be saved, nor any after it.
    void pastedLineEndsAndControlCharactersAreDropped_data() {
        addBookColumn();
        QTest::addColumn<QString>("pastedNumber");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("pastedDescription");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QStringList>("file");
        // The two lines expected after the control characters are gone, named after the last
        // control character in each paste.
        const QString tab = QStringLiteral("15 = Склад№1");
        const QString del = QStringLiteral("12 = АбрамовА.");
        const QStringList& c = kChart.lines;
        const QStringList& a = kCounterparties.lines;
        // The pieces on either side of a dropped line end are joined without a blank: "1\r\n5\t"
        // becomes "15". The chart is ordered by number, so 15 comes before 50 in the list and in
        // the file alike.
        row(&kChart, "CR LF and tab") << "1\r\n5\t"
                                      << "15"
                                      << "Склад\r\n№1\t"
                                      << "Склад№1" << QStringList{tab, c[0], c[1], c[2]}
                                      << QStringList{tab, c[0], c[1], c[2]};
        // The \x7f has to stay at the end of its literal: a hex escape takes in every hex digit
        // that follows, so a letter such as "A" after it would change the character.
        row(&kChart, "LF, CR and DEL") << "1\n2\r"
                                       << "12"
                                       << "Абрамов\r\nА.\x7f"
                                       << "АбрамовА." << QStringList{del, c[0], c[1], c[2]}
                                       << QStringList{del, c[0], c[1], c[2]};
        // The counterparty file holds the new line at its end, the list sorts it by description.
        row(&kCounterparties, "CR LF and tab")
            << "1\r\n5\t"
            << "15"
            << "Склад\r\n№1\t"
            << "Склад№1" << QStringList{a[0], a[1], tab} << QStringList{a[0], a[1], tab};
        // The row in which list and file differ: "АбрамовА." sorts before "Иванов" and leads the
        // list, while the file was written with the new line still last. In the row above,
        // "Склад№1" sorts last anyway, so both come out the same.
        row(&kCounterparties, "LF, CR and DEL")
            << "1\n2\r"
            << "12"
            << "Абрамов\r\nА.\x7f"
            << "АбрамовА." << QStringList{del, a[0], a[1]} << QStringList{a[0], a[1], del};
    }
    void pastedLineEndsAndControlCharactersAreDropped() {
        QFETCH(const Book*, book);
        QFETCH(QString, pastedNumber);
        QFETCH(QString, number);
        QFETCH(QString, pastedDescription);
        QFETCH(QString, description);
        QFETCH(QStringList, list);
        QFETCH(QStringList, file);
        Fixture f(*book);
        f.action("mmAdd")->trigger();
        // insert() runs the text through the field's own filtering, and the result is checked
        // before OK is pressed. The characters must be gone from the field already, not just from
        // the saved line.
        f.edPCount()->insert(pastedNumber);
        QCOMPARE(f.edPCount()->text(), number);
        f.edPComment()->insert(pastedDescription);
        QCOMPARE(f.edPComment()->text(), description);
        f.ok();
        QVERIFY(f.dialogs.entries.isEmpty());
        QCOMPARE(f.list(), list);
        QCOMPARE(f.file(), listBytes(file));
    }

    // No posting could carry such a number: its fields hold 1..65535 (0 is none).
    void addRefusesNumbersNoPostingCanCarry_data() {
        addBookColumn();
        QTest::addColumn<QString>("number");
        for (const Book* b : kBooks) {
            // The first number past the limit; 65535 itself is accepted at the end of the test.
            row(b, "past 65535") << "65536";
            row(b, "far past") << "70000";
            row(b, "negative, pasted") << "-5";
            // By value this would be 5 and within range, so it is the sign that gets it refused.
            // The message quotes the text with its sign.
            row(b, "signed, pasted") << "+5";
            row(b, "negative two-digit, pasted") << "-7";
            row(b, "signed two-digit, pasted") << "+12";
        }
    }
    void addRefusesNumbersNoPostingCanCarry() {
        QFETCH(const Book*, book);
        QFETCH(QString, number);
        Fixture f(*book);
        f.action("mmAdd")->trigger();
        f.edPCount()->setText(number);
        f.edPComment()->setText(QStringLiteral("Склад"));
        f.ok();
        // The number stands between the two halves as entered, and the blanks around it belong to
        // the halves: "Счет " + "65536" + " недопустим!…".
        QCOMPARE(f.dialogs.texts(), QStringList{book->outOfRangeHead + number + book->outOfRangeTail});
        QCOMPARE(f.dialogs.entries.first().kind, ScriptedDialogs::Information);
        QVERIFY(f.dlg()->isVisible());
        // Unlike a zero, a number out of range stays in the field, so it can be corrected.
        QCOMPARE(f.edPCount()->text(), number);
        QCOMPARE(f.session.PickTarget, PickTarget::AddLine);
        QCOMPARE(f.list(), book->lines);
        QCOMPARE(f.file(), listBytes(book->lines));

        // The largest number a posting holds is taken; in either order it comes last.
        f.dialogs.clear();
        // The dialog is still open in add mode and still holds the description from the refused
        // attempt, so a new number is enough for OK to succeed.
        f.edPCount()->setText(QStringLiteral("65535"));
        f.ok();
        QVERIFY(f.dialogs.entries.isEmpty());
        QCOMPARE(f.list().last(), QStringLiteral("65535 = Склад"));
    }

    void addFromAnotherWindow_data() {
        addBookColumn();
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("description");
        // The numbers are above those already in the list and "Ромашка" sorts after "Петров", so
        // the new line can be looked for at the end.
        QTest::addRow("chart") << &kChart << "71"
                               << "Расчеты по подотчетным суммам";
        QTest::addRow("counterparty") << &kCounterparties << "15"
                                      << "Ромашка ООО";
    }
    void addFromAnotherWindow() {
        QFETCH(const Book*, book);
        QFETCH(QString, number);
        QFETCH(QString, description);
        Fixture f(*book);
        // Stands for a posting window that is waiting for an account or code. Opening the add
        // dialog replaces this mode with AddLine.
        f.session.PickTarget = PickTarget::PostingDebet;
        book->addNumber(*f.w, number);
        QCOMPARE(f.session.PickTarget, PickTarget::AddLine);
        // Adding from elsewhere opens the dialog alone; the list window behind it must not appear.
        QVERIFY(!f.w->isVisible());
        QVERIFY(f.dlg()->isVisible());
        QCOMPARE(f.edPCount()->text(), number);
        QVERIFY(f.edPCount()->isEnabled());
        // The number is already filled in, so the user can begin with the description at once.
        QCOMPARE(f.dlg()->focusWidget(), f.edPComment());
        typeText(f.edPComment(), description);
        f.ok();
        // Last in either order.
        QCOMPARE(f.list().last(), number + QStringLiteral(" = ") + description);
        // A finished add ends in None; the PostingDebet set at the start is not brought back.
        QCOMPARE(f.session.PickTarget, PickTarget::None);
    }

    void changeWithoutSelectionDoesNothing_data() { rowPerBook(); }
    void changeWithoutSelectionDoesNothing() {
        QFETCH(const Book*, book);
        Fixture f(*book);
        QVERIFY(f.show());
        // The window is visible but no row has been chosen, so the command must neither open the
        // dialog nor switch the mode to ChangeLine.
        f.action("mmEdit")->trigger();
        QVERIFY(!f.dlg()->isVisible());
        QCOMPARE(f.session.PickTarget, PickTarget::None);
    }

    void changeRefillsAnOpenDialogForTheNewSelection_data() {
        addBookColumn();
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("rawCode");
        QTest::addColumn<QString>("description");
        // Both halves keep the blank next to the equals sign: "60 " on the left and the
        // description with its leading blank on the right.
        QTest::addRow("chart") << &kChart << 2 << "60 "
                               << " Расчеты с поставщиками и подрядчиками";
        QTest::addRow("counterparty") << &kCounterparties << 1 << "7 "
                                      << " Петров";
    }
    void changeRefillsAnOpenDialogForTheNewSelection() {
        QFETCH(const Book*, book);
        QFETCH(int, line);
        QFETCH(QString, rawCode);
        QFETCH(QString, description);
        Fixture f(*book);
        QVERIFY(f.show());
        f.lb()->setCurrentRow(0);
        f.action("mmEdit")->trigger();
        f.lb()->setCurrentRow(line);
        f.action("mmEdit")->trigger();
        QCOMPARE(f.edPCount()->text(), rawCode);
        QCOMPARE(f.edPComment()->text(), description);
    }

    void exitButtonChangesNothing_data() {
        addBookColumn();
        QTest::addColumn<bool>("escape");
        for (const Book* b : kBooks) {
            row(b, "Выход") << false;
            row(b, "Esc") << true;
        }
    }
    void exitButtonChangesNothing() {
        QFETCH(const Book*, book);
        // The button and the Esc key are two ways out of the dialog and must leave the same state
        // behind.
        QFETCH(bool, escape);
        Fixture f(*book);
        QVERIFY(f.show());
        f.lb()->setCurrentRow(0);
        f.action("mmEdit")->trigger();
        // An edit that has not been confirmed, so that there is something to lose: the file must
        // not contain it after the exit.
        f.edPComment()->setText(QStringLiteral(" Касса организации"));
        if (escape)
            QTest::keyClick(f.edPComment(), Qt::Key_Escape);
        else
            QTest::mouseClick(f.dlg()->findChild<QPushButton*>(QStringLiteral("BitBtn2")), Qt::LeftButton);
        QVERIFY(!f.dlg()->isVisible());
        // Leaving the dialog does not reset the mode or unlock the number field. The next command
        // sets both for itself, as the popup test shows when it goes from change to add.
        QCOMPARE(f.session.PickTarget, PickTarget::ChangeLine);
        QVERIFY(!f.edPCount()->isEnabled());
        QCOMPARE(f.file(), listBytes(book->lines));
    }

    // Each row tries to delete the line at index 1 with one journal record or none. A live record
    // that uses the number on either side refuses the deletion with a message; otherwise the
    // question is asked and the line goes.
    void deleteLine_data() {
        addBookColumn();
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<TJournalRecord>>("journal");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("message");
        using Journal = QList<TJournalRecord>;
        // Wraps one record in a list, so each row can name just the fields that matter to it.
        // Designated initialisers must follow the order of Posting's members.
        const auto posting = [](Posting p) { return Journal{testutil::record(p)}; };
        // What a load leaves in the list: live postings of the working period and opening records. A
        // posting after WorkEnd is not loaded; a deleted one is either not loaded or marked in the list.
        const QStringList& chart = kChart.lines;
        // The whole text is compared, including the two blanks after the number.
        const QString inUse = QStringLiteral("Счет 51  задействован в журнале операций!");
        // The question quotes the complete line after a line break, not just its number.
        const QString question = QStringLiteral("Удалить запись?\r\n51 = Расчетные счета");
        row(&kChart, "debit of a live posting")
            << chart << posting({.date = "10.01.2024", .debet = 51, .credit = 60, .sum = 5}) << true << inUse;
        row(&kChart, "credit of a live posting")
            << chart << posting({.date = "10.01.2024", .debet = 60, .credit = 51, .sum = 5}) << true << inUse;
        // An account used only by an opening record is in use as well, although the record's
        // credit side is 0.
        row(&kChart, "opening record") << chart << posting({.date = "31.12.2023", .debet = 51, .credit = 0, .sum = 7})
                                       << true << inUse;
        // The posting uses 50 and 60, both of them in the chart, but not 51, the account to be
        // deleted.
        row(&kChart, "used only outside the list")
            << chart << posting({.date = "10.01.2024", .debet = 50, .credit = 60, .sum = 5}) << false << question;
        // The same accounts as in the first row; the deleted mark alone turns the refusal into a
        // question.
        row(&kChart, "used only by a deleted posting")
            << chart << posting({.date = "10.01.2024", .debet = 51, .credit = 60, .sum = 5, .deleted = true}) << false
            << question;
        row(&kChart, "empty journal") << chart << Journal{} << false << question;

        const QStringList codes = {QStringLiteral("3 = Иванов"), QStringLiteral("5 = Ромашка")};
        const QString codeInUse = QStringLiteral("Код 5  задействован в журнале операций!");
        const QString codeQuestion = QStringLiteral("Удалить запись?\r\n5 = Ромашка");
        // The accounts stay the same in all four rows. What varies is the code on each side, where
        // 0 stands in the side that has none, and the deleted mark.
        const auto analit = [&](int debet, int credit, bool deleted) {
            return posting({.date = "10.01.2024",
                            .debet = 60,
                            .credit = 51,
                            .sum = 100,
                            .analitDebet = debet,
                            .analitCredit = credit,
                            .deleted = deleted});
        };
        row(&kCounterparties, "debit side") << codes << analit(5, 0, false) << true << codeInUse;
        row(&kCounterparties, "credit side") << codes << analit(0, 5, false) << true << codeInUse;
        row(&kCounterparties, "deleted posting") << codes << analit(5, 0, true) << false << codeQuestion;
        // The journal does use a code, but code 3, while code 5 is the one to be deleted.
        row(&kCounterparties, "other code") << codes << analit(3, 0, false) << false << codeQuestion;
    }
    void deleteLine() {
        QFETCH(const Book*, book);
        QFETCH(QStringList, lines);
        QFETCH(QList<TJournalRecord>, journal);
        QFETCH(bool, refused);
        QFETCH(QString, message);
        Fixture f(*book, lines);
        // Put straight into the session after the window has been built, so the check for use has
        // to read the journal when the command is given.
        for (const TJournalRecord& r : journal)
            f.session.JournalList.append(r);
        QVERIFY(f.show());
        f.lb()->setCurrentRow(1);
        f.action("mmDelete")->trigger();
        // One dialog in either case: a refusal is not followed by the question. No answer is
        // scripted here, so the deletions below rely on the default answer being yes.
        QCOMPARE(f.dialogs.texts(), QStringList{message});
        if (refused) {
            QCOMPARE(f.dialogs.entries.first().kind, ScriptedDialogs::Information);
            QCOMPARE(f.list(), lines);
            QCOMPARE(f.file(), listBytes(lines));
            return;
        }
        QCOMPARE(f.dialogs.entries.first().kind, ScriptedDialogs::Question);
        // The deletion has to reach all three places: the session's list, the list box and the
        // file.
        const QStringList expected = without(lines, 1);
        QCOMPARE(f.list(), expected);
        QCOMPARE(f.shown(), expected);
        QCOMPARE(f.file(), listBytes(expected));
    }

    void deleteCancelledChangesNothing_data() { rowPerBook(); }
    void deleteCancelledChangesNothing() {
        QFETCH(const Book*, book);
        Fixture f(*book);
        // Answers the one question that follows with no. The size check below makes sure that it
        // was really asked, so an ignored command cannot pass for a cancelled one.
        f.dialogs.answers = {false};
        QVERIFY(f.show());
        f.lb()->setCurrentRow(0);
        f.action("ppmDelete")->trigger();
        QCOMPARE(f.dialogs.entries.size(), 1);
        QCOMPARE(f.list(), book->lines);
        QCOMPARE(f.file(), listBytes(book->lines));
    }

    void commandsOnALineThatHasGoneDoNothing_data() {
        addBookColumn();
        QTest::addColumn<int>("line");
        QTest::addColumn<QStringList>("replacement");
        // Selects the last row and then leaves a single line in the list, so the selected index
        // lies past its end. Using it without a check would read outside the list.
        QTest::addRow("chart") << &kChart << 2 << QStringList{kChart.lines[0]};
        QTest::addRow("counterparty") << &kCounterparties << 1 << QStringList{QStringLiteral("1 = Другой")};
    }
    void commandsOnALineThatHasGoneDoNothing() {
        QFETCH(const Book*, book);
        QFETCH(int, line);
        QFETCH(QStringList, replacement);
        Fixture f(*book);
        QVERIFY(f.show());
        f.lb()->setCurrentRow(line);
        // The list is replaced behind the window's back (a database command that forgot to tell it).
        f.list() = replacement;
        // Neither command may ask, report or open anything. After them the list box must show the
        // replaced list, although nobody told the window about the change.
        f.action("mmDelete")->trigger();
        f.action("mmEdit")->trigger();
        QVERIFY(f.dialogs.entries.isEmpty());
        QVERIFY(!f.dlg()->isVisible());
        QCOMPARE(f.list(), replacement);
        QCOMPARE(f.shown(), replacement);

        // The change dialog's line disappears while the dialog is open: OK changes no other line.
        Fixture g(*book);
        QVERIFY(g.show());
        g.lb()->setCurrentRow(1);
        g.action("mmEdit")->trigger();
        // This time the window is told through listChanged(), but the dialog was filled from the
        // line that has just been removed.
        g.list().removeAt(1);
        g.w->listChanged();
        g.edPComment()->setText(QStringLiteral(" Новое"));
        g.ok();
        QCOMPARE(g.list(), without(book->lines, 1));
        // The line was removed in memory alone, so the file still holding it shows that OK did not
        // save.
        QCOMPARE(g.file(), listBytes(book->lines));
    }

    void unwritableFileStopsWithAMessageNamingIt_data() {
        addBookColumn();
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QStringList>("after");
        // A list of its own in which the new line comes last, so the expected order is the same
        // before and after sorting.
        QTest::addRow("chart") << &kChart << QStringList{QStringLiteral("1 = a")} << "2"
                               << "b" << QStringList{QStringLiteral("1 = a"), QStringLiteral("2 = b")};
        // Not sorted yet: the save comes before the sort.
        QTest::addRow("counterparty") << &kCounterparties << kCounterparties.lines << "12"
                                      << "Абрамов" << (kCounterparties.lines + QStringList{"12 = Абрамов"});
    }
    void unwritableFileStopsWithAMessageNamingIt() {
        QFETCH(const Book*, book);
        QFETCH(QStringList, lines);
        QFETCH(QString, number);
        QFETCH(QString, description);
        QFETCH(QStringList, after);
        Fixture f(*book, lines);
        // A plain file where the data folder should be: the folder cannot be made.
        testutil::writeFile(f.dir.filePath(QStringLiteral("gone")), QByteArray());
        // Changed after the fixture has loaded its list, so it is the save that fails and not the
        // load.
        f.session.DataDir = f.dir.path() + QStringLiteral("/gone/");
        f.action("mmAdd")->trigger();
        // Number and description are both valid, so the one dialog expected below can come from
        // nothing but the save.
        f.type(number, description);
        f.ok();
        QCOMPARE(f.dialogs.entries.size(), 1);
        QCOMPARE(f.dialogs.entries.first().kind, ScriptedDialogs::Error);
        QVERIFY2(f.dialogs.entries.first().text.contains(book->fileName), qPrintable(f.dialogs.entries.first().text));
        // The list in memory keeps the change; the command stopped before closing the dialog.
        QCOMPARE(f.list(), after);
        QVERIFY(f.dlg()->isVisible());
    }

    void search_data() {
        addBookColumn();
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("startLine"); // selected before typing; -1: none
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("cleared"); // the selection once the field is empty again
        // Numbers by their beginning; the empty text selects the first line.
        const QStringList chart = {QStringLiteral("1 = a"), QStringLiteral("10 = b"), QStringLiteral("2 = c")};
        // Both "1" and "10" begin with the text; the first of them in the list is selected.
        row(&kChart, "1") << chart << 1 << "1" << 0 << 0;
        row(&kChart, "10") << chart << 1 << "10" << 1 << 0;
        row(&kChart, "2") << chart << 1 << "2" << 2 << 0;
        row(&kChart, "9") << chart << 1 << "9" << -1 << 0;
        row(&kChart, "3") << chart << 1 << "3" << -1 << 0;
        // Descriptions by their beginning, in any letter case; the empty text matches nothing.
        const QStringList codes = {QStringLiteral("3 = Иванов"), QStringLiteral("7 = Петров"),
                                   QStringLiteral("5 = Ромашка ООО")};
        row(&kCounterparties, "lower case") << codes << -1 << "ив" << 0 << -1;
        row(&kCounterparties, "upper case") << codes << -1 << "ИВАН" << 0 << -1;
        row(&kCounterparties, "second") << codes << -1 << "пЕт" << 1 << -1;
        // "ООО" stands at the end of "Ромашка ООО", and a match inside the description does not
        // count.
        row(&kCounterparties, "not a prefix") << codes << -1 << "ООО" << -1 << -1;
        row(&kCounterparties, "prefix of a longer one") << codes << -1 << "ром" << 2 << -1;
    }
    void search() {
        QFETCH(const Book*, book);
        QFETCH(QStringList, lines);
        QFETCH(int, startLine);
        QFETCH(QString, text);
        QFETCH(int, line);
        QFETCH(int, cleared);
        Fixture f(*book, lines);
        QVERIFY(f.show());
        if (startLine >= 0)
            f.lb()->setCurrentRow(startLine);
        typeText(f.edSearch(), text);
        QCOMPARE(f.selected(), line);
        f.edSearch()->clear();
        QCOMPARE(f.selected(), cleared);
    }

    void showClearsTheSearch_data() {
        addBookColumn();
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("found");
        QTest::addColumn<int>("cleared"); // the selection once showing has cleared the field
        QTest::addColumn<QString>("secondNumber");
        QTest::addRow("chart") << &kChart << "6" << 2 << 0 << "51";
        QTest::addRow("counterparty") << &kCounterparties << "п" << 1 << -1 << "7";
    }
    void showClearsTheSearch() {
        QFETCH(const Book*, book);
        QFETCH(QString, text);
        QFETCH(int, found);
        QFETCH(int, cleared);
        QFETCH(QString, secondNumber);
        Fixture f(*book);
        QVERIFY(f.show());
        typeText(f.edSearch(), text);
        QCOMPARE(f.selected(), found);
        // The search text is left in place on closing, so it is up to the next showList() to clear
        // it.
        f.w->close();
        f.w->showList();
        QCOMPARE(f.edSearch()->text(), QString());
        QCOMPARE(f.selected(), cleared);
        QCOMPARE(f.w->focusWidget(), f.edSearch());
        // Already empty: the selection stays.
        f.lb()->setCurrentRow(1);
        f.w->close();
        f.w->showList();
        QCOMPARE(f.selected(), 1);
        // So does a selection made by another window right after showing.
        f.w->close();
        f.lb()->setCurrentRow(0);
        book->showNumber(*f.w, secondNumber);
        QCOMPARE(f.selected(), 1);
        f.w->close();
        f.w->showList();
        QCOMPARE(f.selected(), 1);
        QCOMPARE(f.w->focusWidget(), f.edSearch());
        // The list fills the width above the search field.
        QCOMPARE(f.lb()->width(), f.w->centralWidget()->width());
        QCOMPARE(f.edSearch()->width(), f.w->centralWidget()->width());
        QCOMPARE(f.edSearch()->y(), f.lb()->height());
        // The two heights add up to the whole, so there is no margin or gap around or between the
        // list and the field.
        QCOMPARE(f.lb()->height() + f.edSearch()->height(), f.w->centralWidget()->height());
    }

    void showOfANumberSelectsItsLine_data() {
        addBookColumn();
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("line");
        row(&kChart, "found") << "60" << 2;
        // The number is matched by value here too: "051" finds the line of 51, and "03" that of 3.
        row(&kChart, "leading zero") << "051" << 1;
        row(&kChart, "missing") << "99" << -1;
        row(&kCounterparties, "found") << "7" << 1;
        row(&kCounterparties, "leading zero") << "03" << 0;
        row(&kCounterparties, "missing") << "99" << -1;
    }
    void showOfANumberSelectsItsLine() {
        QFETCH(const Book*, book);
        QFETCH(QString, number);
        QFETCH(int, line);
        Fixture f(*book);
        // The window has not been shown yet; the call must open it as well as select the line. A
        // number that is not in the list gives no message, just an empty selection.
        book->showNumber(*f.w, number);
        QVERIFY(f.w->isVisible());
        QCOMPARE(f.selected(), line);
        QVERIFY(f.dialogs.entries.isEmpty());
    }

    void pickByEnterInTheSearchField_data() {
        addBookColumn();
        QTest::addColumn<QString>("text");
        // The number of a PickTarget value: 1 fills the debit, 2 the credit, and 0 is plain
        // browsing. For 9 the test registers no receiver, so the pick goes nowhere.
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("debet");
        QTest::addColumn<QString>("credit");
        const QList<std::pair<const Book*, std::pair<const char*, const char*>>> searches = {
            {&kChart, {"6", "60"}}, {&kCounterparties, {"Ив", "3"}}};
        for (const auto& [b, search] : searches) {
            const auto [text, number] = search;
            row(b, "debit") << text << 1 << number << "";
            row(b, "credit") << text << 2 << "" << number;
            row(b, "browse") << text << 0 << ""
                             << "";
            row(b, "nothing registered") << text << 9 << ""
                                         << "";
        }
    }
    void pickByEnterInTheSearchField() {
        QFETCH(const Book*, book);
        QFETCH(QString, text);
        QFETCH(int, target);
        QFETCH(QString, debet);
        QFETCH(QString, credit);
        Fixture f(*book);
        QString d, c;
        // The receivers write into d and c by reference, so both have to exist for as long as a
        // pick can happen. Registering both shows that a pick fills one side and leaves the other
        // alone.
        f.w->pickTargets().add(PickTarget::PostingDebet, [&](const QString& n) { d = n; });
        f.w->pickTargets().add(PickTarget::PostingCredit, [&](const QString& n) { c = n; });
        f.session.PickTarget = static_cast<PickTarget>(target);
        QVERIFY(f.show());
        typeText(f.edSearch(), text);
        QTest::keyClick(f.edSearch(), Qt::Key_Return);
        QCOMPARE(d, debet);
        QCOMPARE(c, credit);
        // Holds for each row: Enter on a selected line closes the window and ends the mode, even
        // when no receiver was there to be filled.
        QVERIFY(!f.w->isVisible());
        QCOMPARE(f.session.PickTarget, PickTarget::None);
    }

    void pickByDoubleClickAndByEnterInTheList_data() {
        addBookColumn();
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addRow("chart") << &kChart << "50"
                               << "51";
        QTest::addRow("counterparty") << &kCounterparties << "3"
                                      << "7";
    }
    void pickByDoubleClickAndByEnterInTheList() {
        QFETCH(const Book*, book);
        QFETCH(QString, first);
        QFETCH(QString, second);
        Fixture f(*book);
        QString credit;
        f.w->pickTargets().add(PickTarget::PostingCredit, [&](const QString& n) { credit = n; });
        f.session.PickTarget = PickTarget::PostingCredit;
        QVERIFY(f.show());
        f.doubleClick(1);
        QCOMPARE(credit, second);
        QVERIFY(!f.w->isVisible());
        QCOMPARE(f.session.PickTarget, PickTarget::None);

        // The first pick set the mode back to None, so it has to be set again or the second pick
        // would fill nothing.
        f.session.PickTarget = PickTarget::PostingCredit;
        QVERIFY(f.show());
        f.lb()->setCurrentRow(0);
        // Key_Enter is the key on the number pad; the other tests send Key_Return.
        QTest::keyClick(f.lb(), Qt::Key_Enter);
        QCOMPARE(credit, first);
        QVERIFY(!f.w->isVisible());
    }

    void doubleClickInBrowseModeOnlyCloses_data() { rowPerBook(); }
    void doubleClickInBrowseModeOnlyCloses() {
        QFETCH(const Book*, book);
        Fixture f(*book);
        int filled = 0;
        // A receiver is registered but the mode is never set to its target, so registration alone
        // must not lead to a pick.
        f.w->pickTargets().add(PickTarget::PostingDebet, [&](const QString&) { ++filled; });
        QVERIFY(f.show());
        f.doubleClick(0);
        QCOMPARE(filled, 0);
        QVERIFY(!f.w->isVisible());
    }

    void pickWithoutSelectionKeepsTheWindowOpen_data() {
        addBookColumn();
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("text"); // typed into the search field first
        // None of the book's accounts begins with 9. The search removes the selection, where the
        // row below never had one.
        row(&kChart, "search without result") << 1 << "9";
        row(&kChart, "nothing selected") << 2 << "";
        row(&kCounterparties, "search without result") << 1 << "ООО";
        row(&kCounterparties, "nothing selected") << 2 << "";
    }
    void pickWithoutSelectionKeepsTheWindowOpen() {
        QFETCH(const Book*, book);
        QFETCH(int, target);
        QFETCH(QString, text);
        const auto pickTarget = static_cast<PickTarget>(target);
        Fixture f(*book);
        int filled = 0;
        f.w->pickTargets().add(pickTarget, [&](const QString&) { ++filled; });
        f.session.PickTarget = pickTarget;
        QVERIFY(f.show());
        typeText(f.edSearch(), text);
        QCOMPARE(f.selected(), -1);
        // Enter is tried in the search field and in the list, because each of them can start a
        // pick.
        QTest::keyClick(f.edSearch(), Qt::Key_Return);
        QTest::keyClick(f.lb(), Qt::Key_Return);
        QCOMPARE(filled, 0);
        QVERIFY(f.w->isVisible());
        // The mode has to survive as well, so that the user can still choose a line for the field
        // that is waiting.
        QCOMPARE(f.session.PickTarget, pickTarget);

        // With an empty list there is no line to choose at all; Enter must leave the window open
        // here too.
        Fixture empty(*book, {});
        empty.session.PickTarget = pickTarget;
        QVERIFY(empty.show());
        QTest::keyClick(empty.lb(), Qt::Key_Return);
        QVERIFY(empty.w->isVisible());
    }

    // The values of the other book's targets, and the dialog's modes, never fill anything.
    void pickGoesOnlyToTheBooksOwnTargets_data() {
        addBookColumn();
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("number");
        for (const Book* b : kBooks) {
            // The last line is used, so a pick that handed over the first one would be noticed.
            const int line = b->lines.size() - 1;
            // The receiver gets the number without the blank before the equals sign: "60 = …"
            // gives "60". The number field of the change dialog keeps that blank.
            const QString number = b->lines[line].section(QLatin1Char('='), 0, 0).trimmed();
            // Runs through 1 to 10, so values found in neither book's pickValues, such as 3, 4 and
            // 5, are tried as well.
            for (int v = 1; v <= 10; ++v)
                QTest::addRow("%s/%d", b->tag, v) << b << v << b->pickValues.contains(v) << line << number;
        }
    }
    void pickGoesOnlyToTheBooksOwnTargets() {
        QFETCH(const Book*, book);
        QFETCH(int, target);
        QFETCH(bool, filled);
        QFETCH(int, line);
        QFETCH(QString, number);
        Fixture f(*book);
        QString picked;
        f.w->pickTargets().add(static_cast<PickTarget>(target), [&](const QString& n) { picked = n; });
        // add() does not keep a receiver for a target that is not the book's own, and has() shows
        // this before anything is picked.
        QCOMPARE(f.w->pickTargets().has(static_cast<PickTarget>(target)), filled);
        f.session.PickTarget = static_cast<PickTarget>(target);
        QVERIFY(f.show());
        f.doubleClick(line);
        // For a foreign target the text stays empty, yet the window closes and the mode ends just
        // as after a real pick.
        QCOMPARE(picked, filled ? number : QString());
        QVERIFY(!f.w->isVisible());
        QCOMPARE(f.session.PickTarget, PickTarget::None);
    }
};

// Supplies main() with the application object that widgets need. The .moc file is included after
// it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestReferenceWindows)
#include "tst_referencewindows.moc"
