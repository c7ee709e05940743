#include "PlanCountUnit.h"

#include "CorrectPlanCountUnit.h"
#include "journal/Session.h"
#include "ledger/UserDialogs.h"
#include "reference/ReferenceLists.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QVBoxLayout>

using namespace tarvel;

namespace {
QString rawCodePart(const QString& line) {
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.left(eq);
}
} // namespace

TfmPlanCount::TfmPlanCount(Session& session, UserDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent, Qt::Tool), m_session(session), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("fmPlanCount"));
    setWindowTitle(QStringLiteral("План счетов"));
    resize(420, 480);

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    // The list fills the client area above the search field, both at the full width.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    lbPlanCount = new QListWidget(client);
    lbPlanCount->setObjectName(QStringLiteral("lbPlanCount"));
    lbPlanCount->setSelectionMode(QAbstractItemView::SingleSelection);
    lbPlanCount->setContextMenuPolicy(Qt::CustomContextMenu);
    lbPlanCount->installEventFilter(this);
    edSearch = new QLineEdit(client);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setAccessibleName(QStringLiteral("Поиск"));
    edSearch->installEventFilter(this);
    layout->addWidget(lbPlanCount, 1);
    layout->addWidget(edSearch);
    setCentralWidget(client);
    setTabOrder(edSearch, lbPlanCount);

    buildMenus();

    connect(edSearch, &QLineEdit::textChanged, this, &TfmPlanCount::edSearchChange);
    connect(lbPlanCount, &QListWidget::doubleClicked, this, [this] { lbPlanCountDblClick(); });
    connect(lbPlanCount, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(lbPlanCount->viewport()->mapToGlobal(pos)); });

    m_correct = new TfmCorrectPlanCount(session, dialogs, *this);

    // FormCreate
    try {
        LoadPlanCount(m_session.PlanCountList, m_session.planCountPath());
    } catch (const Error& e) {
        m_dialogs.error(e.text());
    }
    fillList(-1);
}

TfmPlanCount::~TfmPlanCount() = default;

void TfmPlanCount::buildMenus() {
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

    QMenu* mmHellp = menuBar()->addMenu(QStringLiteral("Помощь"));
    mmHellp->setObjectName(QStringLiteral("mmHellp"));
    QAction* mmContents = action("mmContents", QStringLiteral("Содержание"));
    QAction* mmAbout = action("mmAbout", QStringLiteral("О программе"));
    // Help and the About box are connected by their own windows.
    mmContents->setEnabled(false);
    mmAbout->setEnabled(false);
    mmHellp->addAction(mmContents);
    mmHellp->addAction(mmAbout);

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

    // Printing is not there until a print handler is set.
    mmPrint->setEnabled(false);
    ppmPrint->setEnabled(false);

    connect(mmAdd, &QAction::triggered, this, &TfmPlanCount::mmAddClick);
    connect(mmEdit, &QAction::triggered, this, &TfmPlanCount::mmEditClick);
    connect(mmDelete, &QAction::triggered, this, &TfmPlanCount::mmDeleteClick);
    connect(ppmAdd, &QAction::triggered, mmAdd, &QAction::trigger);
    connect(ppmEdit, &QAction::triggered, mmEdit, &QAction::trigger);
    connect(ppmDelete, &QAction::triggered, mmDelete, &QAction::trigger);
    connect(mmPrint, &QAction::triggered, ppmPrint, &QAction::trigger);
    connect(ppmPrint, &QAction::triggered, this, [this] {
        if (m_print)
            m_print();
    });
}

void TfmPlanCount::setPrintHandler(std::function<void()> print) {
    m_print = std::move(print);
    mmPrint->setEnabled(bool(m_print));
    ppmPrint->setEnabled(bool(m_print));
}

// --- showing -----------------------------------------------------------------------------------------

void TfmPlanCount::showList() {
    show();
    raise();
    activateWindow();
}

void TfmPlanCount::showAccount(const QString& number) {
    showList();
    try {
        selectLine(FindAccount(m_session.PlanCountList, number));
    } catch (const Error& e) {
        m_dialogs.error(e.text());
    }
}

void TfmPlanCount::showModal() {
    if (m_modalLoop) {
        showList();
        return;
    }
    if (isVisible()) {
        // Modality takes effect on the next showing; this hiding is no close of the window.
        const QScopedValueRollback keep(m_keepPickTarget, true);
        hide();
    }
    setWindowModality(Qt::ApplicationModal);
    showList();
    QEventLoop loop;
    m_modalLoop = &loop;
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
    m_modalLoop = nullptr;
    if (isVisible()) {
        const QScopedValueRollback keep(m_keepPickTarget, true);
        hide();
    }
    setWindowModality(Qt::NonModal);
}

void TfmPlanCount::addAccount(const QString& number) {
    m_session.PickTarget = 3;
    m_correct->openFor(true);
    m_correct->setNumber(number);
    m_correct->focusDescription();
}

void TfmPlanCount::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfmPlanCount::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    if (event->spontaneous())
        return; // minimised, not closed
    if (!m_keepPickTarget)
        FormClose();
    if (m_modalLoop)
        m_modalLoop->quit();
}

void TfmPlanCount::FormShow() {
    // The chart may have been replaced while the window was hidden (database commands).
    fillList(selectedLine());
    edSearch->clear();
    edSearch->setFocus();
}

void TfmPlanCount::FormClose() { m_session.PickTarget = 0; }

// --- the list ------------------------------------------------------------------------------------------

int TfmPlanCount::selectedLine() {
    const QList<QListWidgetItem*> items = lbPlanCount->selectedItems();
    if (items.isEmpty())
        return -1;
    const int row = lbPlanCount->row(items.first());
    const QStringList& list = m_session.PlanCountList;
    if (row < 0 || row >= list.size() || list[row] != items.first()->text()) {
        // The line shown is no longer the chart's: never act on it.
        fillList(-1);
        return -1;
    }
    return row;
}

void TfmPlanCount::selectLine(int index) {
    if (index < 0 || index >= lbPlanCount->count()) {
        lbPlanCount->clearSelection();
        lbPlanCount->setCurrentIndex(QModelIndex());
        return;
    }
    lbPlanCount->setCurrentRow(index);
    lbPlanCount->scrollToItem(lbPlanCount->item(index));
}

void TfmPlanCount::listChanged() {
    fillList(-1);
    selectLine(-1);
}

void TfmPlanCount::fillList(int selectRow) {
    const QStringList& list = m_session.PlanCountList;
    bool same = lbPlanCount->count() == list.size();
    for (int i = 0; same && i < list.size(); ++i)
        same = lbPlanCount->item(i)->text() == list[i];
    if (!same) {
        lbPlanCount->clear();
        lbPlanCount->addItems(list);
    }
    if (!same || selectRow >= 0)
        selectLine(selectRow);
}

void TfmPlanCount::edSearchChange(const QString& text) { selectLine(SearchAccount(m_session.PlanCountList, text)); }

bool TfmPlanCount::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == edSearch || watched == lbPlanCount) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            lbPlanCountDblClick();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfmPlanCount::lbPlanCountDblClick() {
    const int index = selectedLine();
    if (index < 0)
        return; // nothing to pick: the window stays open
    const QString number = LineCode(m_session.PlanCountList[index]);
    m_targets.fill(m_session.PickTarget, number);
    m_session.PickTarget = 0;
    close();
}

// --- commands ----------------------------------------------------------------------------------------

void TfmPlanCount::mmAddClick() {
    m_session.PickTarget = 3;
    m_correct->openFor(true);
}

void TfmPlanCount::mmEditClick() {
    if (selectedLine() < 0)
        return;
    m_session.PickTarget = 4;
    m_correct->openFor(false);
}

void TfmPlanCount::mmDeleteClick() {
    const int index = selectedLine();
    if (index < 0)
        return;
    QStringList& list = m_session.PlanCountList;
    const QString line = list[index];
    try {
        const QString code = rawCodePart(line);
        if (AccountInUse(m_session.JournalList, code)) {
            m_dialogs.information(QStringLiteral("Счет ") + code + QStringLiteral(" задействован в журнале операций!"));
            return;
        }
        if (!m_dialogs.question(QStringLiteral("Удалить запись?\r\n") + line))
            return;
        if (index >= list.size() || list[index] != line)
            return; // the chart changed while the question was open
        list.removeAt(index);
        fillList(-1);
        SavePlanCount(list, m_session.planCountPath());
    } catch (const Error& e) {
        m_dialogs.error(e.text());
    }
}
