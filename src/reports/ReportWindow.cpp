/*
 * Builds the frame that the report windows share, a panel of labels above a grid over one model,
 * and runs it. A computed report enters through showResult, which fills the labels and the model;
 * layoutReport, supplied by the derived window, then sets widths and positions. Showing the window
 * calls it through FormShow, and a resize repeats it for windows that ask for that, or until the
 * first paint. Double clicks leave as signals carrying cell text, and printing reads the grid and
 * the labels back as they stand.
 */
#include "ReportWindow.h"

#include "ReportGridModel.h"
#include "ReportTables.h"
#include "ledger/Session.h"
#include "print/PrintCommand.h"
#include "widgets/ColumnWidths.h"
#include "widgets/StringGrid.h"
#include "widgets/WindowPlacement.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QShowEvent>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The widths of the listing's columns 0 to 8; column 9 takes the rest and the ID column is hidden.
constexpr int kListingWidths[] = {64, 60, 50, 50, 60, 60, 110, 60, 60};

// lbComment and lbCommentDest are italic at 13 pixels; every other name is bold, so lbCorrDest is
// set like a caption. QByteArray makes == compare the characters, not the pointers.
QFont labelFont(const QFont& base, const char* name, int captionPixels) {
    QFont f = base;
    const QByteArray n(name);
    if (n == "lbComment" || n == "lbCommentDest") {
        f.setItalic(true);
        f.setPixelSize(13);
    } else {
        f.setBold(true);
        f.setPixelSize(n == "lbPeriod" ? 16 : captionPixels);
    }
    return f;
}

Qt::WindowFlags frameFlags(bool minimizeButton) {
    // CustomizeWindowHint turns off the default title bar hints, so each button wanted has to be
    // listed.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
    if (minimizeButton)
        flags |= Qt::WindowMinimizeButtonHint;
    return flags;
}

} // namespace

ReportWindow::ReportWindow(Session& session, UserDialogs& dialogs, const Frame& frame, QWidget* parent)
    : QMainWindow(parent, frameFlags(frame.minimizeButton)), m_session(session), m_dialogs(dialogs),
      m_layoutOnResize(frame.layoutOnResize), m_drillDown(frame.drillDown), m_printKind(frame.printKind) {
    setObjectName(QLatin1String(frame.objectName));
    setWindowTitle(frame.title);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);

    Panel1 = new QFrame(central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(frame.panelHeight);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setAutoFillBackground(true);
    Panel1->setBackgroundRole(QPalette::Base);
    // Only the top is final here; the left edge stays 0 until centreLabels moves the label.
    for (const auto& [name, top] : frame.labels) {
        auto* l = new QLabel(Panel1);
        l->setObjectName(QLatin1String(name));
        l->setFont(labelFont(font(), name, frame.captionPixels));
        l->move(0, top);
        m_labels.push_back(l);
    }

    m_grid = new QTableView(central);
    m_grid->setObjectName(QLatin1String(frame.gridName));
    // A view does not own its model, so the window is made its parent.
    m_model = new ReportGridModel(this);
    m_grid->setModel(m_model);
    setUpStringGrid(m_grid);
    m_grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &ReportWindow::sgDblClick);

    layout->addWidget(Panel1);
    layout->addWidget(m_grid, 1);

    m_menu = new ReportMenu(menuBar(), frame.menu);
    m_menu->setObjectName(QStringLiteral("MainMenu1"));
    m_menu->wire(ReportCommand::Print, [this] { printReport(); });

    // FormCreate
    setPeriodText(tarvel::PeriodLabel(m_session.ReportStart, m_session.ReportEnd));
}

// Defined here because the header only declares PrintCommand, and unique_ptr needs the complete
// type to delete it.
ReportWindow::~ReportWindow() = default;

QLabel* ReportWindow::label(const char* name) const {
    for (QLabel* l : m_labels)
        if (l->objectName() == QLatin1String(name))
            return l;
    return nullptr;
}

void ReportWindow::setPeriodText(const QString& text) {
    // Every Frame must list lbPeriod: the constructor already comes through here, and the label is
    // used without a null test.
    QLabel* l = label("lbPeriod");
    l->setText(text);
    l->adjustSize();
}

void ReportWindow::showReport() {
    showMaximizedOnScreen(this);
    raise();
    activateWindow();
}

// Takes the table out of the result, so the caller must not read it afterwards. Texts whose label
// the window lacks are dropped. Labels are resized but not moved, so a layout has to follow.
void ReportWindow::showResult(tarvel::ReportResult&& result) {
    setWindowTitle(result.title);
    const std::pair<const char*, const QString*> texts[] = {{"lbCaption", &result.caption},
                                                            {"lbComment", &result.comment},
                                                            {"lbCorrDest", &result.corrDest},
                                                            {"lbCommentDest", &result.commentDest}};
    for (const auto& [name, text] : texts)
        if (QLabel* l = label(name)) {
            l->setText(*text);
            l->adjustSize();
        }
    m_model->setTable(std::move(result.table));
}

void ReportWindow::centreLabels() {
    for (QLabel* l : m_labels) {
        l->adjustSize();
        // A window 1000 wide and a label of 301 give (1000 - 301) / 2 = 349. A label wider than
        // the window gets a negative left edge and overhangs on both sides.
        l->move((width() - l->width()) / 2, l->y());
    }
}

void ReportWindow::setLayoutWidth(int column, int layoutWidth) {
    tarvel::setLayoutColumnWidth(m_grid, column, layoutWidth);
}

// Shows the column again in case a layout had hidden it. When the other columns overrun the room,
// the width comes in as zero or less, and one pixel is kept.
void ReportWindow::setRestWidth(int column, int width) {
    m_grid->setColumnHidden(column, false);
    m_grid->setColumnWidth(column, std::max(1, width));
}

int ReportWindow::shownWidth(int from, int to) const {
    int sum = 0;
    for (int c = from; c <= to; ++c)
        if (!m_grid->isColumnHidden(c))
            sum += m_grid->columnWidth(c);
    return sum;
}

// Looks at the rows only, not the header, and compares lengths in characters: of "5,00", "1
// 250,00" and "-900,00" it measures just the second. Of equally long texts the first is taken.
int ReportWindow::textsWidth(int column) const {
    // Amounts and numbers of the same length are as wide as each other (the digits of the font are),
    // so the longest text stands for the column and a million rows cost no measuring.
    const TextTable& table = m_model->table();
    const QString* longest = nullptr;
    for (const QStringList& row : table.rows)
        if (column < row.size() && (!longest || row.at(column).size() > longest->size()))
            longest = &row.at(column);
    if (!longest || longest->isEmpty())
        return 0;
    const QFontMetrics metrics(m_grid->font());
    // The cell's margins of the style, with a digit to spare for a narrower text with wider letters.
    const int margins = 2 * (m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grid) + 1);
    return metrics.horizontalAdvance(*longest) + metrics.horizontalAdvance(QLatin1Char('0')) + margins + 1;
}

// Only ever widens, so it belongs after setLayoutWidth, which would otherwise overwrite the
// result. A hidden column is left hidden.
void ReportWindow::widenToTexts(int column) {
    if (m_grid->isColumnHidden(column))
        return;
    const int need = textsWidth(column);
    if (m_grid->columnWidth(column) < need)
        m_grid->setColumnWidth(column, need);
}

void ReportWindow::setListingWidths(int room) {
    for (int c = 0; c < int(std::size(kListingWidths)); ++c)
        setLayoutWidth(c, kListingWidths[c]);
    // СумДТ, СумКТ and the balance show their largest amount whole.
    for (int c = 4; c <= 6; ++c)
        widenToTexts(c);
    // Has to come after the widening, since it subtracts the final widths. Were the widths exactly
    // those of kListingWidths, 574 in all, a room of 1000 would leave 1000 - 574 - 8 = 418.
    setRestWidth(9, room - shownWidth(0, 8) - 8);
    // Column 10 is hidden but keeps its texts: sgDblClick reads the posting's ID from it.
    setLayoutWidth(10, 0);
}

// With no rows the current cell stays as it was.
void ReportWindow::selectLastRow() {
    const int last = m_model->rowCount() - 1;
    if (last < 0)
        return;
    const QModelIndex index = m_model->index(last, 0);
    m_grid->setCurrentIndex(index);
    m_grid->scrollTo(index);
}

void ReportWindow::FormShow() {
    layoutReport();
}

void ReportWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only when the program shows the window, not when the system restores it.
    if (event->spontaneous())
        return;
    FormShow();
    // Until it is first painted the system may still fit the window to the screen (its frame, the
    // maximising): a window laid out on showing only is laid out for the size it is shown at.
    m_fitting = true;
}

bool ReportWindow::event(QEvent* event) {
    // The first paint ends the fitting stage; from then on a resize lays the window out only if
    // m_layoutOnResize is set.
    if (event->type() == QEvent::Paint)
        m_fitting = false;
    return QMainWindow::event(event);
}

// Gets the keys that the focused child left unhandled. Escape with a modifier, such as Shift, goes
// on to the base class.
void ReportWindow::keyPressEvent(QKeyEvent* event) {
    // A way out by the keyboard: the window hides, as when it is closed.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// A hidden window is not laid out here, since showing it does that through FormShow.
void ReportWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if ((m_layoutOnResize || m_fitting) && isVisible())
        layoutReport();
}

// With AccountColumn only column 0 responds. With Full, columns 2 and 3 ask for an account, 7 and
// 8 for a counterparty, and the others for the journal row. Trimming serves only the test for
// blank cells: two spaces in column 2 send nothing, while " 51" is sent with its space.
void ReportWindow::sgDblClick(const QModelIndex& clicked) {
    // The grid acts on its current cell, which the click has just made the clicked one.
    const QModelIndex current = m_grid->currentIndex();
    if (!clicked.isValid() || !current.isValid() || m_drillDown == DrillDown::None)
        return;
    const int column = current.column();
    const QString text = m_model->cellText(current.row(), column);
    const bool empty = text.trimmed().isEmpty();
    if (m_drillDown == DrillDown::AccountColumn) {
        if (column == 0 && !empty)
            emit planCountRequested(text);
        return;
    }
    switch (column) {
    case 2:
    case 3:
        if (!empty)
            emit planCountRequested(text);
        return;
    case 7:
    case 8:
        if (!empty)
            emit analitPlanRequested(text);
        return;
    default:
        // Sent even when the ID is empty, as on a summary row. The signal goes first, so directly
        // connected slots run before the window hides.
        emit journalRowRequested(m_model->cellText(current.row(), 10));
        hide();
    }
}

// Makes the command on the first call and keeps it for later ones, so repeated printing uses the
// same PrintCommand.
TablePrintDialog* ReportWindow::printDialog() {
    if (!m_print)
        m_print = std::make_unique<PrintCommand>(this, m_dialogs);
    return m_print->dialog();
}

void ReportWindow::printReport() {
    // Called for its side effect: m_print must exist before the next line uses it.
    printDialog();
    // Passes a callback instead of a finished job, so the grid and labels are read when run calls
    // it. printJob is virtual, so a derived window's override is the one used.
    m_print->run([this] { return printJob(); });
}

PrintJob ReportWindow::printJob() const {
    return ReportPrintJob(m_printKind, PrintGridOf(m_grid), printLabels());
}

// A label the window lacks gives an empty text. lbPeriod is the exception: its font is read
// directly, so it must be there.
PrintLabels ReportWindow::printLabels() const {
    const auto text = [this](const char* name) {
        const QLabel* l = label(name);
        return l ? l->text() : QString();
    };
    PrintLabels labels;
    labels.caption = text("lbCaption");
    labels.comment = text("lbComment");
    labels.corrDest = text("lbCorrDest");
    labels.commentDest = text("lbCommentDest");
    labels.period = text("lbPeriod");
    labels.periodFont = label("lbPeriod")->font();
    return labels;
}
