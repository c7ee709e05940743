/*
 * Shows the journal file's records one at a time and writes an edited one back at its own
 * position. FormShow opens the file and reads the first record, the two arrow buttons move to its
 * neighbours, and saving turns the fields into a record again. m_current is the position of the
 * record last read, m_shown tells whether the fields hold a record, and m_saved whether something
 * was written since the window was shown. What cannot be opened or read ends in showNoRecord,
 * which closes the file and leaves an empty, disabled editor until the window is closed and shown
 * again.
 */
#include "DirectAccess.h"

#include "ledger/Money.h"
#include "ledger/PostingRules.h"
#include "ledger/Session.h"
#include "ledger/UserDialogs.h"
#include "widgets/CodePageValidator.h"
#include "widgets/WindowPlacement.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kSaveQuestion = QStringLiteral("Записать изменения в файл базы данных?");
const QString kReloadText = QStringLiteral("Для вступления изменений в силу\r\nперезагрузите программу!");
const QString kBusyText = QStringLiteral("Файл базы данных занят другим рабочим местом!\r\n"
                                         "Записи не показаны. Закройте окно и повторите попытку позже.");
const QString kNoFileText = QStringLiteral("Файла базы данных нет: записей для правки нет.");
const QString kEmptyText = QStringLiteral("Файл базы данных пуст: записей для правки нет.");
const QString kNoRecord = QStringLiteral("Записей нет");

// Account numbers and counterparty codes are 16 bits wide: a larger number is refused, not cut.
quint16 fieldNumber(const QLineEdit* edit, const QString& caption) {
    // Kept in 64 bits until the range is tested. Cut to 16 bits first, 65536 would turn into 0 and
    // 70000 into 4464, and both would pass for valid numbers.
    const qint64 value = tarvel::parseInteger(edit->text());
    if (value < 0 || value > 65535)
        throw tarvel::Error(QStringLiteral("%1: число %2 не помещается в запись!\r\nДопустимы числа от 0 до 65535.")
                                .arg(caption, edit->text().trimmed()));
    return quint16(value);
}

} // namespace

TfmDirectAccess::TfmDirectAccess(Session& session, UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_session(session), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("fmDirectAccess"));
    setWindowTitle(QStringLiteral("Прямой доступ к файлу базы данных"));

    // A maxLength of 0 leaves the edit's own limit in place. textEdited is sent for the user's
    // typing but not for setText, so filling the edits from a record does not count as a change.
    const auto edit = [this](const char* name, int maxLength, bool text) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        // The texts are stored in the journal's code page: what it cannot hold is not taken.
        if (text)
            e->setValidator(new CodePageValidator(e));
        connect(e, &QLineEdit::textEdited, this, &TfmDirectAccess::meDataChange);
        return e;
    };
    meData = edit("meData", 0, false);
    meData->setInputMask(tarvel::dateInputMask());
    Label12 = new QLabel(this);
    Label12->setObjectName(QStringLiteral("Label12"));
    edNumDoc = edit("edNumDoc", 25, true);
    edDebet = edit("edDebet", 0, false);
    edCredit = edit("edCredit", 0, false);
    edAnalitDebet = edit("edAnalitDebet", 0, false);
    edAnalitCredit = edit("edAnalitCredit", 0, false);
    edSum = edit("edSum", 0, false);
    edComment = edit("edComment", 50, true);
    edUser = edit("edUser", 0, true);
    edID = edit("edID", 0, true);
    cbIfDel = new QComboBox(this);
    cbIfDel->setObjectName(QStringLiteral("cbIfDel"));
    // The order matters: ShowRecord and ReadRecordFields take index 1 for a marked record and
    // index 0 for a live one.
    cbIfDel->addItems({QStringLiteral("нет"), QStringLiteral("да")});
    // Showing a record sets it too; every showing disables the button again afterwards.
    connect(cbIfDel, &QComboBox::currentIndexChanged, this, &TfmDirectAccess::meDataChange);
    lbCurPos = new QLabel(this);
    lbCurPos->setObjectName(QStringLiteral("lbCurPos"));
    QFont bold = lbCurPos->font();
    bold.setBold(true);
    lbCurPos->setFont(bold);

    bbPrev = new QPushButton(QStringLiteral("НАЗАД"), this);
    bbPrev->setObjectName(QStringLiteral("bbPrev"));
    bbSave = new QPushButton(QStringLiteral("ЗАПИСАТЬ"), this);
    bbSave->setObjectName(QStringLiteral("bbSave"));
    bbNext = new QPushButton(QStringLiteral("ВПЕРЕД"), this);
    bbNext->setObjectName(QStringLiteral("bbNext"));

    auto* grid = new QGridLayout;
    int row = 0;
    const auto addRow = [&](const QString& caption, QWidget* field, QWidget* extra = nullptr) {
        auto* label = new QLabel(caption, this);
        // The buddy makes the letter after "&" in the caption move the focus to the field.
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        if (extra)
            grid->addWidget(extra, row, 2);
        ++row;
    };
    addRow(QStringLiteral("&Дата проводки"), meData, Label12);
    addRow(QStringLiteral("Д&окумент"), edNumDoc);
    addRow(QStringLiteral("Д&ебет"), edDebet);
    addRow(QStringLiteral("&Кредит"), edCredit);
    addRow(QStringLiteral("&Аналитич. дебет"), edAnalitDebet);
    addRow(QStringLiteral("Анали&тич. кредит"), edAnalitCredit);
    addRow(QStringLiteral("&Сумма"), edSum);
    addRow(QStringLiteral("Ко&мментарий"), edComment);
    addRow(QStringLiteral("&Оператор"), edUser);
    addRow(QStringLiteral("&Идентификатор"), edID);
    addRow(QStringLiteral("&Удалять"), cbIfDel);
    grid->setColumnMinimumWidth(1, 330);
    grid->setColumnMinimumWidth(2, 130);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lbCurPos);
    buttons->addStretch(1);
    buttons->addWidget(bbPrev);
    buttons->addWidget(bbSave);
    buttons->addWidget(bbNext);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(bbNext, &QPushButton::clicked, this, &TfmDirectAccess::bbNextClick);
    connect(bbPrev, &QPushButton::clicked, this, &TfmDirectAccess::bbPrevClick);
    connect(bbSave, &QPushButton::clicked, this, &TfmDirectAccess::bbSaveClick);
    // The buttons stay off until FormShow has read a record.
    for (QPushButton* b : {bbPrev, bbSave, bbNext})
        b->setEnabled(false);
}

void TfmDirectAccess::showEditor() {
    // An editor already on screen just comes to the front. Going through FormShow again would
    // return to the first record and drop what has been typed.
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    centreOnScreen(this);
    show();
    raise();
    activateWindow();
    // Called after show(), so that a message about a file that cannot be edited appears with the
    // window already there.
    FormShow();
}

void TfmDirectAccess::FormShow() {
    m_saved = false;
    // Cleared before the file is opened: until readAt succeeds, nothing in the fields may be
    // saved.
    m_shown = false;
    QString error;
    switch (m_file.open(m_session.journalPath(), &error)) {
    case RecordFile::Opened::Records:
        break;
    case RecordFile::Opened::NoFile:
        showNoRecord(kNoFileText);
        return;
    case RecordFile::Opened::Empty:
        showNoRecord(kEmptyText);
        return;
    case RecordFile::Opened::Busy:
        showNoRecord(kBusyText);
        return;
    case RecordFile::Opened::Failed:
        showNoRecord(error);
        return;
    }
    // After a failed read showNoRecord has already disabled the buttons, and the lines below must
    // not turn one on again.
    if (!readAt(0))
        return;
    bbPrev->setEnabled(false);
    bbSave->setEnabled(false);
    // Enabled even for a file with a single record: the first press then finds no further one and
    // disables the button.
    bbNext->setEnabled(true);
}

void TfmDirectAccess::showNoRecord(const QString& why) {
    m_file.close();
    // Must come before the fields are cleared. Resetting cbIfDel can send its change signal, and
    // with m_shown still true meDataChange would enable saving with no record behind the fields.
    m_shown = false;
    for (QPushButton* b : {bbPrev, bbSave, bbNext})
        b->setEnabled(false);
    for (QLineEdit* e :
         {meData, edNumDoc, edDebet, edCredit, edAnalitDebet, edAnalitCredit, edSum, edComment, edUser, edID})
        e->clear();
    Label12->clear();
    cbIfDel->setCurrentIndex(0);
    lbCurPos->setText(kNoRecord);
    m_dialogs.information(why);
}

bool TfmDirectAccess::readAt(qint64 position) {
    TJournalRecord record;
    QString error;
    // m_current moves only after a successful read, so it does not point at a record that was not
    // shown.
    if (!m_file.read(position, &record, &error)) {
        showNoRecord(error);
        return false;
    }
    m_current = position;
    m_shown = true;
    ShowRecord(record, position);
    return true;
}

void TfmDirectAccess::ShowRecord(const TJournalRecord& record, qint64 position) {
    // A stored date that is not valid leaves the date field blank, and the label beside it shows
    // the raw number. For a valid one the label shows the time of day too, which the field leaves
    // out.
    const bool valid = tarvel::isValidDateTime(record.Data);
    meData->setText(valid ? tarvel::formatDate(record.Data) : QString());
    Label12->setText(valid ? tarvel::formatDateTime(record.Data) : QString::number(record.Data));
    edDebet->setText(QString::number(record.Debet));
    edCredit->setText(QString::number(record.Credit));
    edAnalitDebet->setText(QString::number(record.AnalitDebet));
    edAnalitCredit->setText(QString::number(record.AnalitCredit));
    edSum->setText(tarvel::FormatEditAmount(record.sum().toLongDouble()));
    edComment->setText(record.Comment.text());
    edID->setText(record.ID.text());
    edUser->setText(record.User.text());
    edNumDoc->setText(record.NumDoc.text());
    cbIfDel->setCurrentIndex(record.deleted() ? 1 : 0);
    // Positions count from 0 but the user sees them from 1: position 0 is shown as record 1.
    lbCurPos->setText(QStringLiteral("Запись %1").arg(position + 1));
}

TJournalRecord TfmDirectAccess::ReadRecordFields() const {
    // Starts from zero() and not from the stored record, so whatever is not set below keeps the
    // value that zero() gives it.
    TJournalRecord record = TJournalRecord::zero();
    // The time of day the record had is not kept.
    record.Data = tarvel::dateToDateTime(tarvel::parseDate(meData->displayText(), m_session.today()));
    record.Debet = fieldNumber(edDebet, QStringLiteral("Дебет"));
    record.Credit = fieldNumber(edCredit, QStringLiteral("Кредит"));
    record.AnalitDebet = fieldNumber(edAnalitDebet, QStringLiteral("Аналитич. дебет"));
    record.AnalitCredit = fieldNumber(edAnalitCredit, QStringLiteral("Аналитич. кредит"));
    record.setSum(Real48::fromLongDouble(tarvel::parseAmount(edSum->text())));
    record.Comment.setText(edComment->text());
    record.ID.setText(edID->text());
    record.User.setText(edUser->text());
    record.NumDoc.setText(edNumDoc->text());
    record.IfDel = cbIfDel->currentIndex() == 1 ? 1 : 0;
    return record;
}

void TfmDirectAccess::meDataChange() {
    // Without this test, typing into the emptied fields would enable saving when there is no
    // record to write over.
    if (m_shown)
        bbSave->setEnabled(true);
}

void TfmDirectAccess::bbNextClick() {
    // Enabled before the read: a failed read disables the three buttons, and enabling this one
    // afterwards would undo that.
    bbPrev->setEnabled(true);
    // With 3 records and m_current at 1, 2 < 3 reads the last one and the button stays on. The
    // next press finds 3 < 3 false, stays on that record and turns the button off.
    if (m_current + 1 < m_file.count())
        readAt(m_current + 1);
    else
        bbNext->setEnabled(false);
    bbSave->setEnabled(false);
}

void TfmDirectAccess::bbPrevClick() {
    // As in bbNextClick, the opposite button is enabled before the read, so that a failed read can
    // still disable it.
    bbNext->setEnabled(true);
    if (m_current > 0)
        readAt(m_current - 1);
    // Tested after the move, so the button goes off as soon as the first record is reached: from 1
    // the read sets m_current to 0, and this then holds.
    if (m_current == 0)
        bbPrev->setEnabled(false);
    bbSave->setEnabled(false);
}

void TfmDirectAccess::bbSaveClick() {
    if (!m_shown || !m_dialogs.question(kSaveQuestion))
        return;
    TJournalRecord record;
    try {
        // The fields are converted completely before the file is touched, so one bad field means
        // that nothing is written. The typed texts stay for correction. Handlers are tried in
        // order, so the two special cases must stand above the general one, which also takes the
        // range error of fieldNumber.
        record = ReadRecordFields();
    } catch (const tarvel::ConvertError& e) {
        m_dialogs.error(e.text());
        return;
    } catch (const tarvel::OverflowError&) {
        m_dialogs.information(QStringLiteral("Сумма %1 слишком велика для записи!").arg(edSum->text().trimmed()));
        return;
    } catch (const tarvel::Error& e) {
        m_dialogs.information(e.text());
        return;
    }
    QString error;
    // Writes over the record at m_current. After a failure the button stays enabled, so the user
    // can try again with the same fields.
    if (!m_file.write(m_current, record, &error)) {
        m_dialogs.error(error);
        return;
    }
    bbSave->setEnabled(false);
    m_saved = true;
}

void TfmDirectAccess::FormClose() {
    m_file.close();
    m_shown = false;
    // The reminder to restart appears once, and just when a record was written. The flag is then
    // cleared, so a later close without a save stays silent.
    if (m_saved)
        m_dialogs.information(kReloadText);
    m_saved = false;
}

void TfmDirectAccess::closeEvent(QCloseEvent* event) {
    // Done before the base class handles the event, so the file is closed and the reminder shown
    // while the window is still there. The next showEditor goes through FormShow and opens the
    // file again.
    FormClose();
    QWidget::closeEvent(event);
}
