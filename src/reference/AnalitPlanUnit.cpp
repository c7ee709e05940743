#include "AnalitPlanUnit.h"

#include "CorrectAnalitPlanUnit.h"
#include "journal/Session.h"
#include "ledger/UserDialogs.h"
#include "reference/ReferenceLists.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QVBoxLayout>

using namespace tarvel;

namespace {
QString rawCodePart(const QString& line) {
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.left(eq);
}
} // namespace

TfmAnalitPlan::TfmAnalitPlan(Session& session, UserDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent, Qt::Tool), m_session(session), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("fmAnalitPlan"));
    setWindowTitle(QStringLiteral("Справочник контрагентов"));
    resize(460, 480);

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    // The list fills the client area above the search field, both at the full width.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    lbAnalitPlan = new QListWidget(client);
    lbAnalitPlan->setObjectName(QStringLiteral("lbAnalitPlan"));
    lbAnalitPlan->setSelectionMode(QAbstractItemView::SingleSelection);
    lbAnalitPlan->setContextMenuPolicy(Qt::CustomContextMenu);
    lbAnalitPlan->installEventFilter(this);
    edSearch = new QLineEdit(client);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setAccessibleName(QStringLiteral("Поиск"));
    edSearch->installEventFilter(this);
    layout->addWidget(lbAnalitPlan, 1);
    layout->addWidget(edSearch);
    setCentralWidget(client);
    setTabOrder(edSearch, lbAnalitPlan);

    buildMenus();

    connect(edSearch, &QLineEdit::textChanged, this, &TfmAnalitPlan::edSearchChange);
    connect(lbAnalitPlan, &QListWidget::doubleClicked, this, [this] { lbAnalitPlanDblClick(); });
    connect(lbAnalitPlan, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(lbAnalitPlan->viewport()->mapToGlobal(pos)); });

    m_correct = new TfmCorrectAnalitPlan(session, dialogs, *this);

    // FormCreate
    try {
        LoadAnalitPlan(m_session.AnalitPlanList, m_session.analitPlanPath());
    } catch (const Error& e) {
        m_dialogs.error(e.text());
    }
    fillList(-1);
}

TfmAnalitPlan::~TfmAnalitPlan() = default;

void TfmAnalitPlan::buildMenus() {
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

    QMenu* mmHelp = menuBar()->addMenu(QStringLiteral("Помощь"));
    mmHelp->setObjectName(QStringLiteral("mmHelp"));
    QAction* mmContents = action("mmContents", QStringLiteral("Содержание"));
    QAction* mmAbout = action("mmAbout", QStringLiteral("О программе"));
    // Help and the About box are connected by their own windows.
    mmContents->setEnabled(false);
    mmAbout->setEnabled(false);
    mmHelp->addAction(mmContents);
    mmHelp->addAction(mmAbout);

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

    connect(mmAdd, &QAction::triggered, this, &TfmAnalitPlan::mmAddClick);
    connect(mmEdit, &QAction::triggered, this, &TfmAnalitPlan::mmEditClick);
    connect(mmDelete, &QAction::triggered, this, &TfmAnalitPlan::mmDeleteClick);
    connect(ppmAdd, &QAction::triggered, mmAdd, &QAction::trigger);
    connect(ppmEdit, &QAction::triggered, mmEdit, &QAction::trigger);
    connect(ppmDelete, &QAction::triggered, mmDelete, &QAction::trigger);
    connect(mmPrint, &QAction::triggered, ppmPrint, &QAction::trigger);
    connect(ppmPrint, &QAction::triggered, this, [this] {
        if (m_print)
            m_print();
    });
}

void TfmAnalitPlan::setPrintHandler(std::function<void()> print) {
    m_print = std::move(print);
    mmPrint->setEnabled(bool(m_print));
    ppmPrint->setEnabled(bool(m_print));
}

// --- showing -----------------------------------------------------------------------------------------

void TfmAnalitPlan::showList() {
    show();
    raise();
    activateWindow();
}

void TfmAnalitPlan::showAnalit(const QString& code) {
    showList();
    try {
        selectLine(FindAnalit(m_session.AnalitPlanList, code));
    } catch (const Error& e) {
        m_dialogs.error(e.text());
    }
}

void TfmAnalitPlan::addAnalit(const QString& code) {
    m_session.PickTarget = 3;
    m_correct->openFor(true);
    m_correct->setNumber(code);
    m_correct->focusDescription();
}

void TfmAnalitPlan::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfmAnalitPlan::FormShow() {
    // The list may have been replaced while the window was hidden (database commands).
    fillList(selectedLine());
    edSearch->clear();
    edSearch->setFocus();
}

// --- the list ------------------------------------------------------------------------------------------

int TfmAnalitPlan::selectedLine() {
    const QList<QListWidgetItem*> items = lbAnalitPlan->selectedItems();
    if (items.isEmpty())
        return -1;
    const int row = lbAnalitPlan->row(items.first());
    const QStringList& list = m_session.AnalitPlanList;
    if (row < 0 || row >= list.size() || list[row] != items.first()->text()) {
        // The line shown is no longer the list's: never act on it.
        fillList(-1);
        return -1;
    }
    return row;
}

void TfmAnalitPlan::selectLine(int index) {
    if (index < 0 || index >= lbAnalitPlan->count()) {
        lbAnalitPlan->clearSelection();
        lbAnalitPlan->setCurrentIndex(QModelIndex());
        return;
    }
    lbAnalitPlan->setCurrentRow(index);
    lbAnalitPlan->scrollToItem(lbAnalitPlan->item(index));
}

void TfmAnalitPlan::listChanged() {
    fillList(-1);
    selectLine(-1);
}

void TfmAnalitPlan::fillList(int selectRow) {
    const QStringList& list = m_session.AnalitPlanList;
    bool same = lbAnalitPlan->count() == list.size();
    for (int i = 0; same && i < list.size(); ++i)
        same = lbAnalitPlan->item(i)->text() == list[i];
    if (!same) {
        lbAnalitPlan->clear();
        lbAnalitPlan->addItems(list);
    }
    if (!same || selectRow >= 0)
        selectLine(selectRow);
}

void TfmAnalitPlan::edSearchChange(const QString& text) { selectLine(SearchAnalit(m_session.AnalitPlanList, text)); }

bool TfmAnalitPlan::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == edSearch || watched == lbAnalitPlan) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            lbAnalitPlanDblClick();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfmAnalitPlan::lbAnalitPlanDblClick() {
    const int index = selectedLine();
    if (index < 0)
        return; // nothing to pick: the window stays open
    const QString code = LineCode(m_session.AnalitPlanList[index]);
    m_targets.fill(m_session.PickTarget, code);
    m_session.PickTarget = 0;
    close();
}

// --- commands ----------------------------------------------------------------------------------------

void TfmAnalitPlan::mmAddClick() {
    m_session.PickTarget = 3;
    m_correct->openFor(true);
}

void TfmAnalitPlan::mmEditClick() {
    if (selectedLine() < 0)
        return;
    m_session.PickTarget = 4;
    m_correct->openFor(false);
}

void TfmAnalitPlan::mmDeleteClick() {
    const int index = selectedLine();
    if (index < 0)
        return;
    QStringList& list = m_session.AnalitPlanList;
    const QString line = list[index];
    try {
        const QString code = rawCodePart(line);
        if (AnalitInUse(m_session.JournalList, code)) {
            m_dialogs.information(QStringLiteral("Код ") + code + QStringLiteral(" задействован в журнале операций!"));
            return;
        }
        if (!m_dialogs.question(QStringLiteral("Удалить запись?\r\n") + line))
            return;
        if (index >= list.size() || list[index] != line)
            return; // the list changed while the question was open
        // Removing a line keeps the order: no sort.
        list.removeAt(index);
        fillList(-1);
        SaveAnalitPlan(list, m_session.analitPlanPath());
    } catch (const Error& e) {
        m_dialogs.error(e.text());
    }
}
