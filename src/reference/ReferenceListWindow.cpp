/*
 * Shows one reference book of the session as a list with a search field, menus and printing; the
 * Book from the derived window names the list, the file and the functions to use. The session's
 * list is the data and the widget's rows are a copy of it, index for index, so a change to the
 * list must be followed by fillList or listChanged. Changes to the file go through update. The
 * session's PickTarget steers the rest: a pick is written to the target registered under it, and
 * the entry dialog reads it to know whether to add or change.
 */
#include "ReferenceListWindow.h"

#include "ReferenceEntryDialog.h"
#include "ledger/ReferenceLists.h"
#include "ledger/Session.h"
#include "ledger/UserDialogs.h"
#include "print/PrintCommand.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QVBoxLayout>

using namespace tarvel;

// Cuts at the first "=" and keeps the blanks: "41 = Cash" gives "41 ", and a line without "="
// gives an empty string.
QString ReferenceListWindow::rawCodePart(const QString& line) {
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.left(eq);
}

ReferenceListWindow::ReferenceListWindow(Session& session, UserDialogs& dialogs, const Book& book, QWidget* parent)
    : QMainWindow(parent, Qt::Tool), m_session(session), m_dialogs(dialogs), m_book(book), m_targets(book.pickValues) {
    setObjectName(QLatin1String(m_book.objectName));
    setWindowTitle(m_book.caption);
    resize(m_book.width, 480);

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    // The list fills the client area above the search field, both at the full width.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_list = new QListWidget(client);
    m_list->setObjectName(QLatin1String(m_book.listName));
    m_list->setAccessibleName(m_book.caption);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->installEventFilter(this);
    edSearch = new QLineEdit(client);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setAccessibleName(QStringLiteral("Поиск"));
    edSearch->installEventFilter(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(edSearch);
    setCentralWidget(client);
    setTabOrder(edSearch, m_list);

    buildMenus(m_book.helpMenuName);

    connect(edSearch, &QLineEdit::textChanged, this, &ReferenceListWindow::edSearchChange);
    connect(m_list, &QListWidget::doubleClicked, this, [this] { lbDblClick(); });
    // A scroll area reports this position in the coordinates of its viewport, so the viewport has
    // to map it.
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(m_list->viewport()->mapToGlobal(pos)); });

    // FormCreate
    try {
        // The warning is kept in m_warning so that update doesn't show the same text again. After
        // an Error the window is still built, with whatever lines the session's list holds.
        m_book.load(lines(), (m_session.*m_book.path)(), &m_warning);
        if (!m_warning.isEmpty())
            m_dialogs.information(m_warning);
    } catch (const Error& e) {
        m_dialogs.error(e.text());
    }
    fillList(-1);
}

ReferenceListWindow::~ReferenceListWindow() = default;

void ReferenceListWindow::buildMenus(const char* helpMenuName) {
    auto action = [this](const char* name, const QString& caption) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        return a;
    };

    QMenu* action1 = menuBar()->addMenu(QStringLiteral("Действие"));
    action1->setObjectName(QStringLiteral("mmAction"));
    mmAdd = action("mmAdd", QStringLiteral("Добавить"));
    mmEdit = action("mmEdit", QStringLiteral("Корректировать"));
    mmDelete = action("mmDelete", QStringLiteral("Удалить"));
    mmPrint = action("mmPrint", QStringLiteral("Печатать"));
    action1->addAction(mmAdd);
    action1->addAction(mmEdit);
    action1->addAction(mmDelete);
    action1->addSeparator();
    action1->addAction(mmPrint);

    QMenu* help = menuBar()->addMenu(QStringLiteral("Помощь"));
    help->setObjectName(QLatin1String(helpMenuName));
    QAction* mmContents = action("mmContents", QStringLiteral("Содержание"));
    QAction* mmAbout = action("mmAbout", QStringLiteral("О программе"));
    // Help and the About box are connected by their own windows.
    mmContents->setEnabled(false);
    mmAbout->setEnabled(false);
    help->addAction(mmContents);
    help->addAction(mmAbout);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* ppmAdd = action("ppmAdd", QStringLiteral("добавить"));
    QAction* ppmEdit = action("ppmEdit", QStringLiteral("корректировать"));
    QAction* ppmDelete = action("ppmDelete", QStringLiteral("удалить"));
    ppmPrint = action("ppmPrint", QStringLiteral("печатать"));
    PopupMenu1->addAction(ppmAdd);
    PopupMenu1->addAction(ppmEdit);
    PopupMenu1->addAction(ppmDelete);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(ppmPrint);

    connect(mmAdd, &QAction::triggered, this, &ReferenceListWindow::mmAddClick);
    connect(mmEdit, &QAction::triggered, this, &ReferenceListWindow::mmEditClick);
    connect(mmDelete, &QAction::triggered, this, &ReferenceListWindow::mmDeleteClick);
    // For these three the menu bar's action does the work and the popup's passes its trigger on,
    // so disabling the former stops both. Printing is wired the other way round, with ppmPrint
    // holding the handler.
    connect(ppmAdd, &QAction::triggered, mmAdd, &QAction::trigger);
    connect(ppmEdit, &QAction::triggered, mmEdit, &QAction::trigger);
    connect(ppmDelete, &QAction::triggered, mmDelete, &QAction::trigger);
    connect(mmPrint, &QAction::triggered, ppmPrint, &QAction::trigger);
    connect(ppmPrint, &QAction::triggered, this, &ReferenceListWindow::ppmPrintClick);
}

// Looked up in the session at each call and returned by reference: writing to it changes the
// session's list, and the rows shown don't follow by themselves.
QStringList& ReferenceListWindow::lines() {
    return m_session.*m_book.lines;
}

int ReferenceListWindow::find(const QString& text) const {
    return m_book.find(m_session.*m_book.lines, text);
}

// For the callbacks of update, which must look in the list they are handed.
int ReferenceListWindow::find(const QStringList& list, const QString& text) const {
    return m_book.find(list, text);
}

// The callback changes the list it is given and returns true, or returns false to leave it.
// Failures are shown here, so callers only have to stop on Failed; a Cancelled result is passed
// back without a message.
ListUpdate ReferenceListWindow::update(const std::function<bool(QStringList&)>& apply) {
    QString error;
    QString warning;
    const ListUpdate result = UpdateListFile(lines(), (m_session.*m_book.path)(), m_book.load, m_book.save, m_dialogs,
                                             apply, &error, &warning);
    // A warning is shown once and again only when its text changes; otherwise a lasting one would
    // come up at every update.
    if (!warning.isEmpty() && warning != m_warning) {
        m_warning = warning;
        m_dialogs.information(warning);
    }
    if (result == ListUpdate::Failed)
        m_dialogs.error(error);
    return result;
}

// --- showing -----------------------------------------------------------------------------------------

void ReferenceListWindow::showList() {
    show();
    raise();
    activateWindow();
}

void ReferenceListWindow::showBeside() {
    // The attribute counts at the moment of show(), so it is set before and taken back after; a
    // later showList then activates the window as usual.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    show();
    raise();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void ReferenceListWindow::showLine(const QString& number) {
    // Shown first, because FormShow clears the search field, which can move the selection. The
    // line is chosen after that, and a number not found leaves nothing selected.
    showList();
    try {
        selectLine(find(number));
    } catch (const Error& e) {
        m_dialogs.error(e.text());
    }
}

void ReferenceListWindow::addLine(const QString& number) {
    // Asked again for the same number while the dialog is open: what was typed there stays.
    if (m_session.PickTarget == tarvel::PickTarget::AddLine && m_entry->isAdding(number)) {
        m_entry->bringForward();
        return;
    }
    // The order matters: openFor fills the fields according to PickTarget and empties them for an
    // added line, so the number can only be put in afterwards.
    m_session.PickTarget = tarvel::PickTarget::AddLine;
    m_entry->openFor(true);
    m_entry->setNumber(number);
    m_entry->focusDescription();
}

void ReferenceListWindow::keyPressEvent(QKeyEvent* event) {
    // A way out without picking, also while the window picks for another one.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void ReferenceListWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A spontaneous event comes from the window system, as on restoring a minimised window; the
    // search text and the focus then stay as they were.
    if (!event->spontaneous())
        FormShow();
}

void ReferenceListWindow::FormShow() {
    // The list may have been replaced while the window was hidden (database commands).
    fillList(selectedLine());
    edSearch->clear();
    edSearch->setFocus();
}

// --- the list ------------------------------------------------------------------------------------------

int ReferenceListWindow::selectedLine() {
    // Takes the selected item, not the current row, since a list can have a current row with
    // nothing selected. An index returned from here is valid in lines() as well.
    const QList<QListWidgetItem*> items = m_list->selectedItems();
    if (items.isEmpty())
        return -1;
    const int row = m_list->row(items.first());
    const QStringList& list = lines();
    if (row < 0 || row >= list.size() || list[row] != items.first()->text()) {
        // The line shown is no longer the list's: never act on it.
        fillList(-1);
        return -1;
    }
    return row;
}

void ReferenceListWindow::selectLine(int index) {
    if (index < 0 || index >= m_list->count()) {
        // Clearing the selection alone would leave the old row current, and the arrow keys would
        // go on from there.
        m_list->clearSelection();
        m_list->setCurrentIndex(QModelIndex());
        return;
    }
    m_list->setCurrentRow(index);
    m_list->scrollToItem(m_list->item(index));
}

void ReferenceListWindow::listChanged() {
    // fillList(-1) leaves the selection alone when the rows already match, so selectLine(-1) is
    // needed to drop it in that case too.
    fillList(-1);
    selectLine(-1);
}

void ReferenceListWindow::fillList(int selectRow) {
    const QStringList& list = lines();
    // The rows are compared first because refilling loses the selection and the scroll position.
    // With equal rows and selectRow -1 the widget isn't touched at all.
    bool same = m_list->count() == list.size();
    for (int i = 0; same && i < list.size(); ++i)
        same = m_list->item(i)->text() == list[i];
    if (!same) {
        m_list->clear();
        m_list->addItems(list);
    }
    if (!same || selectRow >= 0)
        selectLine(selectRow);
}

void ReferenceListWindow::edSearchChange(const QString& text) {
    // Runs at every change of the search text; an index outside the rows clears the selection.
    selectLine(m_book.search(lines(), text));
}

bool ReferenceListWindow::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == edSearch || watched == m_list) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter in the search field picks the line the search has selected, without a move to the
        // list. The key is swallowed so that neither widget handles it a second time.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            lbDblClick();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void ReferenceListWindow::lbDblClick() {
    const int index = selectedLine();
    if (index < 0)
        return; // nothing to pick: the window stays open
    const QString number = LineCode(lines()[index]);
    // The number goes out before PickTarget is reset, since PickTarget is the key to the waiting
    // function. When nothing is registered under it the number is dropped, and the window closes
    // all the same.
    m_targets.fill(m_session.PickTarget, number);
    m_session.PickTarget = tarvel::PickTarget::None;
    close();
}

// --- commands ----------------------------------------------------------------------------------------

void ReferenceListWindow::mmAddClick() {
    m_session.PickTarget = tarvel::PickTarget::AddLine;
    m_entry->openFor(true);
}

void ReferenceListWindow::mmEditClick() {
    if (selectedLine() < 0)
        return;
    m_session.PickTarget = tarvel::PickTarget::ChangeLine;
    // The number is locked because the dialog finds the line to change by it.
    m_entry->openFor(false);
}

void ReferenceListWindow::mmDeleteClick() {
    const int index = selectedLine();
    if (index < 0)
        return;
    QStringList& list = lines();
    // A copy of the text: the list may change while a message is open, and the line is compared
    // with this copy twice, in memory after the question and in the file's list during the update.
    const QString line = list[index];
    try {
        const QString code = rawCodePart(line);
        // A code used in the journal is refused before the question is asked, so that no journal
        // entry loses the line it refers to.
        if (m_book.inUse(m_session.JournalList, code)) {
            m_dialogs.information(m_book.inUsePrefix + code + QStringLiteral(" задействован в журнале операций!"));
            return;
        }
        if (!m_dialogs.question(QStringLiteral("Удалить запись?\r\n") + line))
            return;
        if (index >= list.size() || list[index] != line)
            return; // the list changed while the question was open
        // The line as it stands in the file now: gone or changed at another workstation, it stays so.
        QString verdict;
        const ListUpdate result = update([&](QStringList& lines) {
            const int at = m_book.find(lines, code);
            if (at < 0) {
                verdict = lineDeletedElsewhereText(line, QString());
                return false;
            }
            if (lines[at] != line) {
                verdict = lineChangedElsewhereText(lines[at], QStringLiteral("Запись не удалена"));
                return false;
            }
            // Removing a line keeps the order of either list: no sort.
            lines.removeAt(at);
            return true;
        });
        if (result == ListUpdate::Cancelled)
            return;
        // Also reached when the update failed or was refused, so the rows match the session's list
        // before the verdict is shown.
        fillList(-1);
        if (!verdict.isEmpty())
            m_dialogs.information(verdict);
    } catch (const Error& e) {
        m_dialogs.error(e.text());
    }
}

TablePrintDialog* ReferenceListWindow::printDialog() {
    // Made at the first use and kept, so later printouts go through the same PrintCommand.
    if (!m_print)
        m_print = std::make_unique<PrintCommand>(this, m_dialogs);
    return m_print->dialog();
}

void ReferenceListWindow::ppmPrintClick() {
    // An empty list is not printed: no dialog either.
    if (m_list->count() == 0)
        return;
    // Called to make sure that m_print exists before it is used in the next line; the returned
    // dialog isn't needed.
    printDialog();
    // The job is passed as a function, so the rows are read when run calls it.
    m_print->run([this] { return printJob(); });
}

PrintJob ReferenceListWindow::printJob() const {
    // Taken from the widget's rows, so the paper shows what the window shows, even if the
    // session's list has been replaced meanwhile.
    QStringList shown;
    for (int i = 0; i < m_list->count(); ++i)
        shown << m_list->item(i)->text();
    return ReferenceListPrintJob(shown, m_list->font(), frameGeometry().width(), m_book.caption);
}
