#include "CalendarUnit.h"

#include "ledger/Session.h"
#include "widgets/DialogButtons.h"
#include "widgets/FocusReturn.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The day that stays valid when the month or the year moves under it (31.01 -> 28.02).
QDate moved(const QDate& from, int year, int month) {
    const int days = QDate(year, month, 1).daysInMonth();
    return QDate(year, month, qMin(from.day(), days));
}

} // namespace

TfmCalendar::TfmCalendar(Session& session, QWidget* parent) : QDialog(parent, Qt::Tool), m_date(session.today()) {
    setObjectName(QStringLiteral("fmCalendar"));
    setWindowTitle(QStringLiteral("Календарь"));
    setSizeGripEnabled(true);

    m_months = new QComboBox(this);
    m_months->setObjectName(QStringLiteral("cbMonthes"));
    m_months->setEditable(false);
    m_months->addItems({QStringLiteral("январь"), QStringLiteral("февраль"), QStringLiteral("март"),
                        QStringLiteral("апрель"), QStringLiteral("май"), QStringLiteral("июнь"), QStringLiteral("июль"),
                        QStringLiteral("август"), QStringLiteral("сентябрь"), QStringLiteral("октябрь"),
                        QStringLiteral("ноябрь"), QStringLiteral("декабрь")});

    m_year = new QSpinBox(this);
    m_year->setObjectName(QStringLiteral("SpinEdit1"));
    // Every year a date of the program can carry; the spin box itself sets no narrower bound.
    m_year->setRange(1, 9999);

    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("Calendar1"));
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    m_calendar->setNavigationBarVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(true);
    m_calendar->setMinimumDate(QDate(1, 1, 1));
    m_calendar->setMaximumDate(QDate(9999, 12, 31));

    const OkExitButtons okExit = makeOkExitButtons(this, "bbOK", "bbAbort");
    m_ok = okExit.ok;
    m_abort = okExit.exit;

    auto* monthLabel = new QLabel(QStringLiteral("&Месяц"), this);
    monthLabel->setBuddy(m_months);
    auto* yearLabel = new QLabel(QStringLiteral("&Год"), this);
    yearLabel->setBuddy(m_year);

    auto* top = new QHBoxLayout;
    top->addWidget(monthLabel);
    top->addWidget(m_months, 1);
    top->addWidget(yearLabel);
    top->addWidget(m_year);
    auto* buttons = okExitRow(m_ok, m_abort);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_calendar, 1);
    layout->addLayout(buttons);

    connect(m_months, &QComboBox::currentIndexChanged, this, &TfmCalendar::cbMonthesChange);
    connect(m_year, &QSpinBox::valueChanged, this, &TfmCalendar::SpinEdit1Change);
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, &TfmCalendar::Calendar1Change);
    // Enter (or a double click) on a day takes it, as OK does.
    connect(m_calendar, &QCalendarWidget::activated, this, [this] { m_ok->click(); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_abort, &QPushButton::clicked, this, &TfmCalendar::bbAbortClick);

    showDate();
}

bool TfmCalendar::pick() {
    // Above the window that asks for the date, though that one stays on top.
    QWidget* asking = QApplication::activeWindow();
    if (asking == this)
        asking = nullptr;
    setTransientOwner(this, asking);
    // Beside the window that asks, whose fields stay in view.
    placeBeside(this, asking);
    const FocusReturn back(asking);
    return exec() == QDialog::Accepted;
}

void TfmCalendar::setDate(const QDate& date) {
    if (!date.isValid())
        return;
    m_date = date;
    showDate();
}

void TfmCalendar::showEvent(QShowEvent* event) {
    // A use begins when the program shows the window, not when the system shows it again after a
    // minimise: "Выход" goes back to the date of that beginning.
    if (!event->spontaneous()) {
        m_kept = m_date;
        showDate();
    }
    QDialog::showEvent(event);
}

void TfmCalendar::showDate() {
    m_updating = true;
    m_months->setCurrentIndex(m_date.month() - 1);
    m_year->setValue(m_date.year());
    m_calendar->setSelectedDate(m_date);
    m_calendar->setCurrentPage(m_date.year(), m_date.month());
    m_updating = false;
}

void TfmCalendar::cbMonthesChange(int index) {
    if (m_updating || index < 0)
        return;
    setDate(moved(m_date, m_date.year(), index + 1));
}

void TfmCalendar::SpinEdit1Change(int year) {
    if (m_updating)
        return;
    setDate(moved(m_date, year, m_date.month()));
}

void TfmCalendar::Calendar1Change() {
    if (m_updating)
        return;
    setDate(m_calendar->selectedDate());
}

void TfmCalendar::keyPressEvent(QKeyEvent* event) {
    // Esc is "Выход", which goes back to the date of the use; the close box keeps the moved date.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_abort->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfmCalendar::bbAbortClick() {
    setDate(m_kept);
    reject();
}
