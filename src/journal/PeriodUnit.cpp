/*
 * Lets the user edit the working and reporting periods and applies them to the session. Dates
 * reach the four edits by typing or through the calendar, and nothing in the session changes until
 * OK has parsed and checked all four. OK then stores the settings, announces the new period label,
 * reloads the journal if the working period was edited, and asks for the grid to be filled anew.
 * Only an administrator can change the working period; the reporting period is open to an operator
 * as well.
 */
#include "PeriodUnit.h"

#include "journal/CalendarUnit.h"
#include "ledger/JournalReload.h"
#include "ledger/PeriodRules.h"
#include "ledger/PostingRules.h"
#include "ledger/RegistryUnit.h"
#include "ledger/Session.h"
#include "ledger/UserDialogs.h"
#include "reports/ReportTables.h"
#include "widgets/DialogButtons.h"
#include "widgets/WindowPlacement.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

const QString kAdminOnly = QStringLiteral("Настройка рабочего периода возможна\r\nтолько в режиме администрирования!");
const QString kNotStored =
    QStringLiteral("Не удалось сохранить настройки периодов!\r\nОни действуют только до выхода из программы.");

const QString kReady = QStringLiteral("Готово...");

} // namespace

TfmPeriod::TfmPeriod(Session& session, UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_session(session), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("fmPeriod"));
    setWindowTitle(QStringLiteral("Настройка периодов"));

    // The mask is set before the text, so the date is laid into the mask's positions; the layout
    // of formatDate and of the mask must therefore agree.
    const auto dateEdit = [this](const char* name, TDateTime value) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setInputMask(tarvel::dateInputMask());
        e->setText(tarvel::formatDate(value));
        return e;
    };
    m_startData = dateEdit("meStartData", session.WorkStart);
    m_endData = dateEdit("meEndData", session.WorkEnd);
    m_showingStart = dateEdit("meShowingStart", session.ReportStart);
    m_showingEnd = dateEdit("meShowingEnd", session.ReportEnd);

    // Named for a screen reader by the date each one picks.
    const auto dots = [this](const char* name, const QString& accessibleName) {
        auto* b = new QPushButton(QStringLiteral("..."), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(accessibleName);
        b->setToolTip(accessibleName);
        b->setFixedWidth(28);
        return b;
    };
    m_sbStartData = dots("sbStartData", QStringLiteral("Выбрать начало рабочего периода"));
    m_sbEndData = dots("sbEndData", QStringLiteral("Выбрать конец рабочего периода"));
    m_sbShowingStart = dots("sbShowingStart", QStringLiteral("Выбрать начало отчетного периода"));
    m_sbShowingEnd = dots("sbShowingEnd", QStringLiteral("Выбрать конец отчетного периода"));

    // The edits and buttons were created as children of the dialog; adding them to the grid layout
    // makes the group box their parent.
    const auto group = [this](const QString& title, QLineEdit* start, QPushButton* sbStart, QLineEdit* end,
                              QPushButton* sbEnd) {
        auto* box = new QGroupBox(title, this);
        auto* grid = new QGridLayout(box);
        auto* l1 = new QLabel(QStringLiteral("Начало"), box);
        l1->setBuddy(start);
        auto* l2 = new QLabel(QStringLiteral("Конец"), box);
        l2->setBuddy(end);
        grid->addWidget(l1, 0, 0);
        grid->addWidget(start, 0, 1);
        grid->addWidget(sbStart, 0, 2);
        grid->addWidget(l2, 1, 0);
        grid->addWidget(end, 1, 1);
        grid->addWidget(sbEnd, 1, 2);
        return box;
    };

    const OkExitButtons okExit = makeOkExitButtons(this, "BitBtn1", "BitBtn2");
    m_ok = okExit.ok;
    m_exit = okExit.exit;

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setSizeGripEnabled(false);
    m_statusPanel = new QLabel(kReady, m_statusBar);
    m_statusPanel->setMinimumWidth(50);
    m_statusBar->addWidget(m_statusPanel);

    auto* buttons = okExitRow(m_ok, m_exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group(QStringLiteral("Рабочий период"), m_startData, m_sbStartData, m_endData, m_sbEndData));
    layout->addWidget(
        group(QStringLiteral("Отчетный период"), m_showingStart, m_sbShowingStart, m_showingEnd, m_sbShowingEnd));
    layout->addLayout(buttons);
    layout->addWidget(m_statusBar);

    // Tab in reading order: each date before its "..." button, then OK and "Выход".
    QWidget* order[] = {m_startData,      m_sbStartData, m_endData,      m_sbEndData, m_showingStart,
                        m_sbShowingStart, m_showingEnd,  m_sbShowingEnd, m_ok,        m_exit};
    // Each call links one neighbouring pair, so the ten widgets take nine calls made in sequence.
    // Without them Tab would follow the order of creation: the four edits first, then the four
    // "..." buttons.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // Wide enough for the whole title, which the window manager would otherwise cut.
    setMinimumWidth(std::max(minimumSizeHint().width(), titleWidth(this)));

    // Connected only after the edits were filled, so the initial dates do not count as an edit.
    // textChanged also fires for setText, so a date from the calendar or one corrected by
    // BitBtn1Click marks the working period as edited just as typing does.
    connect(m_startData, &QLineEdit::textChanged, this, [this] { m_workPeriodEdited = true; });
    connect(m_endData, &QLineEdit::textChanged, this, [this] { m_workPeriodEdited = true; });
    connect(m_sbStartData, &QPushButton::clicked, this, [this] { pickInto(m_startData, true); });
    connect(m_sbEndData, &QPushButton::clicked, this, [this] { pickInto(m_endData, true); });
    connect(m_sbShowingStart, &QPushButton::clicked, this, [this] { pickInto(m_showingStart, false); });
    connect(m_sbShowingEnd, &QPushButton::clicked, this, [this] { pickInto(m_showingEnd, false); });
    connect(m_ok, &QPushButton::clicked, this, &TfmPeriod::BitBtn1Click);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfmPeriod::periodText(const Session& session) {
    return tarvel::PeriodLabel(session.ReportStart, session.ReportEnd);
}

QString TfmPeriod::statusText() const {
    return m_statusPanel->text();
}

// The reload and the filling of the grid run inside the OK handler, with no return to the event
// loop between the messages. repaint() draws the text at once, where an ordinary update would wait
// until the work was over.
void TfmPeriod::setStatus(const QString& text) {
    m_statusPanel->setText(text);
    emit statusChanged(text);
    if (isVisible())
        m_statusPanel->repaint();
}

void TfmPeriod::showEvent(QShowEvent* event) {
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored; it must not move the window or shift the focus while the user is in the middle of
    // editing.
    if (!event->spontaneous()) {
        centreOnScreen(this);
        m_workPeriodEdited = false;
        // The edit needs both administrator mode and an unlocked start, while its button depends
        // on the lock alone. An operator can thus still press the button and learn from pickInto
        // why the date cannot be changed.
        m_startData->setEnabled(m_session.AdminMode && !m_startLocked);
        m_sbStartData->setEnabled(!m_startLocked);
        m_endData->setEnabled(m_session.AdminMode);
        // The first field that takes a date (an operator's is the reporting period's start).
        for (QLineEdit* e : {m_startData, m_endData, m_showingStart, m_showingEnd})
            if (e->isEnabled()) {
                e->setFocus(Qt::OtherFocusReason);
                break;
            }
    }
    QDialog::showEvent(event);
}

void TfmPeriod::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        emit helpRequested();
        return;
    }
    // The other keys keep their dialog meaning, such as Escape for closing without applying.
    QDialog::keyPressEvent(event);
}

// The edit keeps its date when no calendar has been set or when pick() returns false. The
// administrator check stands here because the "..." buttons of the working period can be pressed
// by an operator too.
void TfmPeriod::pickInto(QLineEdit* edit, bool workPeriod) {
    if (workPeriod && !m_session.AdminMode) {
        m_dialogs.information(kAdminOnly);
        return;
    }
    if (m_calendar && m_calendar->pick())
        edit->setText(tarvel::formatDate(m_calendar->date()));
}

// Works in stages: parse, check, apply, store, reload. A failure in the first two returns with the
// window open and the session untouched.
void TfmPeriod::BitBtn1Click() {
    QDate workStart, workEnd, reportStart, reportEnd;
    try {
        const QDate today = m_session.today();
        // displayText() keeps the blanks of the mask, which text() would strip, so a half-filled
        // date reaches parseDate with its digits in their places.
        workStart = tarvel::parseDate(m_startData->displayText(), today);
        workEnd = tarvel::parseDate(m_endData->displayText(), today);
        reportStart = tarvel::parseDate(m_showingStart->displayText(), today);
        reportEnd = tarvel::parseDate(m_showingEnd->displayText(), today);
    } catch (const tarvel::Error& e) {
        m_dialogs.error(e.text());
        return;
    }

    // Each refusal puts the date the period must keep into the edit that broke it.
    const tarvel::PeriodFault fault = tarvel::CheckPeriods(workStart, workEnd, reportStart, reportEnd);
    // One fault is corrected for each press of OK, and the next press checks everything again. If
    // the working period starts on the 20th and ends on the 10th, the start edit becomes the 10th,
    // a period of one day. The last branch likewise sets the reporting end to the reporting start.
    if (fault != tarvel::PeriodFault::None) {
        m_dialogs.information(tarvel::periodFaultText(fault));
        if (fault == tarvel::PeriodFault::WorkEndBeforeStart)
            m_startData->setText(m_endData->displayText());
        else if (fault == tarvel::PeriodFault::ReportStartBeforeWork)
            m_showingStart->setText(m_startData->displayText());
        else if (fault == tarvel::PeriodFault::ReportEndAfterWork)
            m_showingEnd->setText(m_endData->displayText());
        else
            m_showingEnd->setText(m_showingStart->displayText());
        return;
    }

    // Starts are kept at midnight and ends at the end of their day. A period from the 5th to the
    // 5th therefore covers that whole day instead of a single instant.
    m_session.WorkStart = tarvel::dateToDateTime(workStart);
    m_session.WorkEnd = tarvel::dateToDateTime(workEnd) + tarvel::kEndOfDay;
    m_session.ReportStart = tarvel::dateToDateTime(reportStart);
    m_session.ReportEnd = tarvel::dateToDateTime(reportEnd) + tarvel::kEndOfDay;

    // Without a settings store nothing is written and nothing is reported. When writing fails, the
    // new periods are already in the session, so the steps below still go ahead.
    if (m_session.Settings && !tarvel::WriteParams(*m_session.Settings, m_session.params()))
        m_dialogs.error(kNotStored);

    emit periodLabelChanged(periodText(m_session));

    // A change of the reporting period alone needs no reading, only the refill below.
    if (m_workPeriodEdited) {
        setStatus(QStringLiteral("Чтение данных..."));
        if (m_loader)
            m_loader();
        else
            tarvel::loadLiveJournal(m_session, m_dialogs);
        m_workPeriodEdited = false;
    }
    setStatus(QStringLiteral("Построение журнала..."));
    // Emitted after the reload, so that the receivers fill the grid from the new list.
    emit journalChanged();
    setStatus(kReady);
    accept();
}
