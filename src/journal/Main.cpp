#include "Main.h"

#include "JournalGridModel.h"
#include "LoggingUnit.h"
#include "MainMenu.h"
#include "PeriodUnit.h"
#include "ledger/Session.h"
#include "ledger/Work.h"
#include "print/PrintCommand.h"
#include "widgets/ColumnWidths.h"
#include "widgets/StringGrid.h"
#include "widgets/WindowPlacement.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The layout widths of the journal columns; "Комментарий" takes the rest.
constexpr int kFixedWidths[JournalGridModel::ColumnCount] = {60, 65, 60, 60, 100, 0, 60, 60, 0, 0};
// Replaces the kFixedWidths entry of ColUser while AdminMode is on.
constexpr int kOperatorWidth = 80;

// A size in pixels keeps the labels in step with the panel's fixed height and their fixed y
// positions, whatever the screen's DPI.
QFont boldPixelFont(const QFont& base, int pixels) {
    QFont f = base;
    f.setBold(true);
    f.setPixelSize(pixels);
    return f;
}

} // namespace

TfmMain::TfmMain(Session& session, UserDialogs& dialogs, tarvel::InitialPasswordSource initialPassword, QWidget* parent)
    : QMainWindow(parent), m_session(session), m_dialogs(dialogs), m_initialPassword(std::move(initialPassword)) {
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QStringLiteral("Тарвел+  журнал операций"));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);

    buildPanel();
    buildGrid();
    layout->addWidget(Panel1);
    layout->addWidget(sgJournal, 1);

    lbDataDir = new QLabel(statusBar());
    lbDataDir->setObjectName(QStringLiteral("lbDataDir"));
    lbDataDir->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusBar()->addWidget(lbDataDir, 1);
    statusBar()->setSizeGripEnabled(false);
    ShowDataFolder();

    m_menu = new MainMenu(menuBar(), this);
    wireCommands();

    m_logging = std::make_unique<TfmLogging>(m_session);
}

// Defaulted here, where TfmLogging and PrintCommand are complete types; the header only declares
// them, and unique_ptr cannot delete an incomplete type.
TfmMain::~TfmMain() = default;

void TfmMain::buildPanel() {
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(61);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setAutoFillBackground(true);
    Panel1->setBackgroundRole(QPalette::Base);

    lbCaption = new QLabel(QStringLiteral("Журнал операций"), Panel1);
    lbCaption->setObjectName(QStringLiteral("lbCaption"));
    lbCaption->setFont(boldPixelFont(font(), 19));
    lbCaption->adjustSize();
    // The x of 0 is provisional: LayoutJournalGrid centres both labels and keeps the y given here.
    lbCaption->move(0, 7);

    lbPeriod = new QLabel(Panel1);
    lbPeriod->setObjectName(QStringLiteral("lbPeriod"));
    lbPeriod->setFont(boldPixelFont(font(), 16));
    lbPeriod->move(0, 34);
}

void TfmMain::buildGrid() {
    sgJournal = new QTableView(this);
    sgJournal->setObjectName(QStringLiteral("sgJournal"));
    sgJournal->setAccessibleName(QStringLiteral("Журнал операций"));
    m_model = new JournalGridModel(m_session, this);
    sgJournal->setModel(m_model);

    setUpStringGrid(sgJournal);
    sgJournal->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    sgJournal->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sgJournal, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_menu->PopupMenu1->popup(sgJournal->viewport()->mapToGlobal(pos)); });
    connect(sgJournal, &QAbstractItemView::doubleClicked, this, &TfmMain::sgJournalDblClick);
    sgJournal->viewport()->installEventFilter(this);
    sgJournal->installEventFilter(this);
    // Once the header has its new rows.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TfmMain::fitLastRow, Qt::QueuedConnection);
    // Every database command that changes the folder reads the journal anew and fills the grid.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TfmMain::ShowDataFolder);
}

void TfmMain::ShowDataFolder() {
    lbDataDir->setText(QStringLiteral("База: ") + QDir::toNativeSeparators(m_session.journalPath()));
}

void TfmMain::fitLastRow() {
    // Scrolled to its end, a grid aligns its last row with the bottom; where the rows do not fill the
    // height exactly, the top row would be cut. The empty last row takes up the odd pixels instead.
    QHeaderView* rows = sgJournal->verticalHeader();
    const int height = rows->defaultSectionSize();
    if (height <= 0)
        return;
    const int last = m_model->emptyRow();
    // Only the empty last row is taller: the one made so before is set back (a header keeps the sizes of
    // its sections through a reset of the model).
    if (m_tallRow >= 0 && m_tallRow != last && m_tallRow < rows->count())
        rows->resizeSection(m_tallRow, height);
    m_tallRow = -1;
    if (last < rows->count()) {
        rows->resizeSection(last, height + sgJournal->viewport()->height() % height);
        m_tallRow = last;
    }
}

void TfmMain::wireCommands() {
    m_menu->wire(m_menu->mmClose, [this] { close(); });
    m_menu->wire(m_menu->mmMain, [this] { mmMainClick(); });
    m_menu->wire(m_menu->mmPrint, [this] { mmPrintClick(); });
    // The journal is already the current view. ShowDeletedRecords enables this item as the way
    // back, and mmMainClick disables it again.
    m_menu->mmMain->setEnabled(false);
}

bool TfmMain::eventFilter(QObject* watched, QEvent* event) {
    // The table's room changes exactly when the window is resized.
    if (watched == sgJournal->viewport() && event->type() == QEvent::Resize) {
        fitLastRow();
        LayoutJournalGrid();
    }
    if (watched == sgJournal && event->type() == QEvent::KeyPress && gridKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

bool TfmMain::gridKey(const QKeyEvent* key) {
    // The keys of the pop-up menu's items: Enter changes the current posting, Insert makes a new one,
    // Delete asks to delete it.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier)
        return false;
    QAction* item = nullptr;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        item = m_menu->ppmEdit;
        break;
    case Qt::Key_Insert:
        item = m_menu->ppmNew;
        break;
    case Qt::Key_Delete:
        item = m_menu->ppmDelete;
        break;
    default:
        return false;
    }
    if (item->isEnabled())
        item->trigger();
    return true;
}

void TfmMain::LayoutJournalGrid() {
    // The texts change between views, so the labels are resized before they are centred; a stale
    // width would put them off centre.
    lbCaption->adjustSize();
    lbPeriod->adjustSize();
    lbCaption->move((width() - lbCaption->width()) / 2, lbCaption->y());
    lbPeriod->move((width() - lbPeriod->width()) / 2, lbPeriod->y());

    int fixed = 0;
    for (int c = 0; c < JournalGridModel::ColumnCount; ++c) {
        if (c == JournalGridModel::ColComment)
            continue;
        // The operator column depends on AdminMode, so the layout has to run again when that mode
        // changes.
        const int w = c == JournalGridModel::ColUser && m_session.AdminMode ? kOperatorWidth : kFixedWidths[c];
        tarvel::setLayoutColumnWidth(sgJournal, c, w);
        // The width is read back from the view and hidden columns add nothing, so the sum matches
        // what is on the screen.
        if (!sgJournal->isColumnHidden(c))
            fixed += sgJournal->columnWidth(c);
    }
    // Before the window is first shown the table has no real size yet; the resize on showing lays it out.
    sgJournal->setColumnHidden(JournalGridModel::ColComment, false);
    // With 465 pixels of visible fixed columns, a viewport of 1000 leaves 1000 - 465 - 8 = 527 for
    // the comment. At 400 the result would be -73, and max turns it into 1.
    sgJournal->setColumnWidth(JournalGridModel::ColComment, std::max(1, sgJournal->viewport()->width() - fixed - 8));

    // A layout, even one caused by a resize, moves the current cell to the empty row; code that
    // wants another row selects it afterwards.
    selectEmptyRow();
}

void TfmMain::FillJournalGrid(bool showDeleted) {
    m_model->fill(showDeleted);
}

void TfmMain::selectEmptyRow() {
    const QModelIndex last = m_model->index(m_model->emptyRow(), 0);
    sgJournal->setCurrentIndex(last);
    sgJournal->scrollTo(last);
}

void TfmMain::refillKeepingPosting(const QString& id) {
    // Read before the refill, which may drop the current cell. Without a current cell column() is
    // -1, and max makes it 0.
    const int column = std::max(0, sgJournal->currentIndex().column());
    m_model->fill(m_model->showsDeleted());
    const int row = m_model->rowOfId(id);
    // A posting that is no longer in the view gives row -1; the empty last row is then used
    // instead.
    const QModelIndex index = m_model->index(row < 0 ? m_model->emptyRow() : row, column);
    sgJournal->setCurrentIndex(index);
    sgJournal->scrollTo(index);
}

void TfmMain::ShowJournalRow(const QString& id) {
    const int row = m_model->rowOfId(id);
    if (row < 0)
        return;
    if (isHidden())
        showJournal();
    // Clears just the minimised flag, so a window that was maximised before comes back maximised.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
    // Selecting comes after showing, because a resize during showing runs LayoutJournalGrid and
    // moves the current cell to the empty row.
    const QModelIndex index = m_model->index(row, 0);
    sgJournal->setCurrentIndex(index);
    sgJournal->scrollTo(index);
}

void TfmMain::ShowReportPeriod() {
    lbPeriod->setText(TfmPeriod::periodText(m_session));
    lbPeriod->adjustSize();
}

void TfmMain::showJournal() {
    showMaximizedOnScreen(this);
}

// AdminMode must be set before this call, since the layout reads it to choose the operator
// column's width.
void TfmMain::AdminLoggedIn() {
    LayoutJournalGrid();
    m_menu->showAdminItems();
    showJournal();
}

void TfmMain::sgJournalDblClick(const QModelIndex& index) {
    if (!index.isValid())
        return;
    const int column = sgJournal->currentIndex().column();
    const QString text = m_model->cellText(sgJournal->currentIndex().row(), column).trimmed();
    switch (column) {
    case JournalGridModel::ColAnalitDebet:
    case JournalGridModel::ColAnalitCredit:
        if (!text.isEmpty())
            emit analitPlanRequested(text);
        break;
    case JournalGridModel::ColDebet:
    case JournalGridModel::ColCredit:
        if (!text.isEmpty())
            emit planCountRequested(text);
        break;
    case JournalGridModel::ColData:
        // The register of changed and deleted postings only shows them; a marked posting is never edited.
        if (!m_model->showsDeleted())
            emit editPostingRequested();
        break;
    default:
        break;
    }
}

void TfmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only when the program shows the window, not when the system restores it; after it is on the screen.
    if (!event->spontaneous())
        QMetaObject::invokeMethod(this, &TfmMain::FormShow, Qt::QueuedConnection);
}

void TfmMain::closeEvent(QCloseEvent* event) {
    event->accept();
    // The model goes first: its rows follow positions in the list that the next line frees.
    m_model->clear();
    tarvel::FreeJournalList(m_session.JournalList);
    emit programEndRequested();
}
