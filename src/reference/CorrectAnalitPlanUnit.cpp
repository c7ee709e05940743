#include "CorrectAnalitPlanUnit.h"

#include "AnalitPlanUnit.h"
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

// A child of the counterparty window, like the chart's dialog of the chart window.
TfmCorrectAnalitPlan::TfmCorrectAnalitPlan(Session& session, UserDialogs& dialogs, TfmAnalitPlan& analitPlan)
    : QDialog(&analitPlan, Qt::Tool), m_session(session), m_dialogs(dialogs), m_analitPlan(analitPlan) {
    setObjectName(QStringLiteral("fmCorrectAnalitPlan"));
    setWindowTitle(QStringLiteral("Справочник контрагентов"));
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
    edPComment->setValidator(new refedit::DescriptionValidator(false, edPComment));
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

    connect(BitBtn1, &QPushButton::clicked, this, &TfmCorrectAnalitPlan::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfmCorrectAnalitPlan::BitBtn2Click);
}

void TfmCorrectAnalitPlan::openFor(bool numberEnabled) {
    edPCount->setEnabled(numberEnabled);
    FormShow();
    show();
    raise();
    activateWindow();
}

void TfmCorrectAnalitPlan::setNumber(const QString& number) { edPCount->setText(number); }

void TfmCorrectAnalitPlan::focusDescription() { edPComment->setFocus(); }

void TfmCorrectAnalitPlan::FormShow() {
    const QStringList& list = m_session.AnalitPlanList;
    if (list.isEmpty())
        return;
    const int index = m_analitPlan.selectedLine();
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

bool TfmCorrectAnalitPlan::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == edPCount && refedit::refuseNonDigit(key))
            return true;
        if (watched == edPComment && refedit::refuseDescriptionKey(key, false))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfmCorrectAnalitPlan::BitBtn1Click() {
    const QString typed = edPCount->text();
    const QString code = typed.trimmed();
    QStringList& list = m_session.AnalitPlanList;
    try {
        if (code.isEmpty()) {
            m_dialogs.information(QStringLiteral("Необходимо указать номер кода!"));
            return;
        }
        if (parseInteger(code) == 0) {
            m_dialogs.information(QStringLiteral("Код 0 используется для системных нужд!"));
            edPCount->clear();
            return;
        }
        if (edPComment->text().trimmed().isEmpty()) {
            m_dialogs.information(QStringLiteral("Необходимо ввести описание кода!"));
            return;
        }
        const int index = FindAnalit(list, typed);
        if (m_session.PickTarget == 3) {
            setWindowTitle(QStringLiteral("Аналитический справочник - добавить код"));
            if (index >= 0) {
                m_dialogs.information(QStringLiteral("Аналитический код ") + typed + QStringLiteral(" уже существует!"));
                m_analitPlan.selectLine(index);
                return;
            }
            // Appended as typed and written so; the sort below normalises the list in memory only.
            list.append(typed + QStringLiteral(" = ") + edPComment->text());
            if (!save())
                return;
        } else if (m_session.PickTarget == 4) {
            for (int i = 0; i < list.size(); ++i) {
                if (rawCodePart(list[i]).compare(typed, Qt::CaseInsensitive) != 0)
                    continue;
                list[i] = typed + QStringLiteral("=") + edPComment->text();
                if (!save())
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
    SortAnalitPlan(list);
    m_analitPlan.listChanged();
    close();
}

// Shows the list and writes it; a file that cannot be written stops the command, the list in memory
// keeps the change.
bool TfmCorrectAnalitPlan::save() {
    m_analitPlan.listChanged();
    try {
        SaveAnalitPlan(m_session.AnalitPlanList, m_session.analitPlanPath());
    } catch (const Error& e) {
        m_dialogs.error(e.text());
        return false;
    }
    return true;
}

void TfmCorrectAnalitPlan::BitBtn2Click() { close(); }
