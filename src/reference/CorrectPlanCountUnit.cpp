#include "CorrectPlanCountUnit.h"

#include "PlanCountUnit.h"
#include "journal/Session.h"
#include "ledger/UserDialogs.h"
#include "reference/ReferenceEdits.h"
#include "reference/ReferenceLists.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

using namespace tarvel;

namespace {
QString rawCodePart(const QString& line) {
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.left(eq);
}
} // namespace

// The dialog is a child of the chart window, so that it stays usable while the chart is shown modally.
TfmCorrectPlanCount::TfmCorrectPlanCount(Session& session, UserDialogs& dialogs, TfmPlanCount& planCount)
    : QDialog(&planCount, Qt::Tool), m_session(session), m_dialogs(dialogs), m_planCount(planCount) {
    setObjectName(QStringLiteral("fmCorrectPlanCount"));
    setWindowTitle(QStringLiteral("Справочник счетов"));
    setModal(false);

    Label1 = new QLabel(QStringLiteral("Номер"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Описание"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    edPCount = new QLineEdit(this);
    edPCount->setObjectName(QStringLiteral("edPCount"));
    edPCount->installEventFilter(this);
    edPComment = new QLineEdit(this);
    edPComment->setObjectName(QStringLiteral("edPComment"));
    edPComment->setValidator(new refedit::DescriptionValidator(true, edPComment));
    edPComment->installEventFilter(this);
    Label1->setBuddy(edPCount);
    Label2->setBuddy(edPComment);

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Выход"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);

    auto* fields = new QGridLayout;
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(edPCount, 1, 0);
    fields->addWidget(Label2, 0, 1);
    fields->addWidget(edPComment, 1, 1);
    fields->setColumnStretch(0, 1);
    fields->setColumnStretch(1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    resize(460, sizeHint().height());

    connect(BitBtn1, &QPushButton::clicked, this, &TfmCorrectPlanCount::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfmCorrectPlanCount::BitBtn2Click);
}

void TfmCorrectPlanCount::openFor(bool numberEnabled) {
    edPCount->setEnabled(numberEnabled);
    FormShow();
    show();
    raise();
    activateWindow();
}

void TfmCorrectPlanCount::setNumber(const QString& number) { edPCount->setText(number); }

void TfmCorrectPlanCount::focusDescription() { edPComment->setFocus(); }

void TfmCorrectPlanCount::FormShow() {
    const QStringList& list = m_session.PlanCountList;
    if (list.isEmpty())
        return;
    const int index = m_planCount.selectedLine();
    if (m_session.PickTarget == 4 && index >= 0) {
        const QString& line = list[index];
        edPCount->setText(rawCodePart(line));
        edPComment->setText(line.mid(line.indexOf(u'=') + 1));
    } else {
        edPCount->clear();
        edPComment->clear();
    }
    (edPCount->isEnabled() ? edPCount : edPComment)->setFocus();
}

bool TfmCorrectPlanCount::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == edPCount && refedit::refuseNonDigit(key))
            return true;
        if (watched == edPComment && refedit::refuseDescriptionKey(key, true))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfmCorrectPlanCount::BitBtn1Click() {
    const QString typed = edPCount->text();
    const QString number = typed.trimmed();
    QStringList& list = m_session.PlanCountList;
    try {
        if (number.isEmpty()) {
            m_dialogs.information(QStringLiteral("Необходимо указать номер счета!"));
            return;
        }
        if (parseInteger(number) == 0) {
            m_dialogs.information(QStringLiteral("Счет 0 используется для системных нужд!"));
            edPCount->clear();
            return;
        }
        if (edPComment->text().trimmed().isEmpty()) {
            m_dialogs.information(QStringLiteral("Необходимо ввести описание счета!"));
            return;
        }
        const int index = FindAccount(list, typed);
        if (m_session.PickTarget == 3) {
            setWindowTitle(QStringLiteral("Справочник счетов - добавить счет"));
            if (index >= 0) {
                m_dialogs.information(QStringLiteral("Счет с таким номером уже существует!"));
                m_planCount.selectLine(index);
                return;
            }
            const int selected = m_planCount.selectedLine();
            const QString keep = selected >= 0 ? list[selected] : QString();
            InsertPlanCountLine(list, typed + QStringLiteral(" = ") + edPComment->text());
            if (!save(keep.isNull() ? -1 : int(list.indexOf(keep))))
                return;
        } else if (m_session.PickTarget == 4) {
            for (int i = 0; i < list.size(); ++i) {
                if (rawCodePart(list[i]).compare(typed, Qt::CaseInsensitive) != 0)
                    continue;
                // The number leads the line, so the changed line keeps its place.
                list[i] = typed + QStringLiteral("=") + edPComment->text();
                if (!save(i))
                    return;
                break;
            }
        }
    } catch (const Error& e) {
        m_dialogs.error(e.text());
        return;
    }
    edPCount->setEnabled(true);
    m_session.PickTarget = 0;
    close();
}

// Shows the chart and writes it; a file that cannot be written stops the command, the chart in memory
// keeps the change.
bool TfmCorrectPlanCount::save(int selectRow) {
    m_planCount.listChanged();
    m_planCount.selectLine(selectRow);
    try {
        SavePlanCount(m_session.PlanCountList, m_session.planCountPath());
    } catch (const Error& e) {
        m_dialogs.error(e.text());
        return false;
    }
    return true;
}

void TfmCorrectPlanCount::BitBtn2Click() { close(); }
