/*
 * Asks for an account number and the sides to report, and on OK builds either the statement or the
 * turnover report. Which one is decided by AccountReportKind in the Session, which must be set
 * before OK, and the windows come in through setReports. A number can also be picked elsewhere:
 * Button1Click records the target and emits a request, and putAccount receives the answer.
 */
#include "PlanItemUnit.h"

#include "ReportUnit.h"
#include "ScrollReportUnit.h"
#include "ledger/Session.h"
#include "ledger/UserDialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfmPlanItem::TfmPlanItem(Session& session, UserDialogs& dialogs, QWidget* parent)
    : ReportDialog(session, dialogs, "fmPlanItem", QStringLiteral("Синтетический отчет"), parent) {
    Label1 = new QLabel(QStringLiteral("Сформировать отчет по счету"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    edPlanItem = new QLineEdit(QStringLiteral("0"), this);
    edPlanItem->setObjectName(QStringLiteral("edPlanItem"));
    Label1->setBuddy(edPlanItem);
    acceptDigitsOnly(edPlanItem);
    Button1 = pickButton("Button1", this);

    auto* fields = new QGridLayout;
    fields->addWidget(Label1, 0, 0, 1, 2);
    fields->addWidget(edPlanItem, 1, 0);
    fields->addWidget(Button1, 1, 1);
    fields->addWidget(cbDebet, 2, 0, 1, 2);
    fields->addWidget(cbCredit, 3, 0, 1, 2);
    setFields(fields);

    connect(Button1, &QPushButton::clicked, this, &TfmPlanItem::Button1Click);
}

void TfmPlanItem::setReports(TfmReport* statement, TfmScrollReport* turnover) {
    m_statement = statement;
    m_turnover = turnover;
}

void TfmPlanItem::putAccount(const QString& number) {
    edPlanItem->setText(number);
}

void TfmPlanItem::Button1Click() {
    // The target must be in the Session before the signal, as a directly connected slot runs at
    // once.
    m_session.PickTarget = tarvel::PickTarget::ReportItem;
    emit accountPickRequested();
}

void TfmPlanItem::BitBtn1Click() {
    const QString text = edPlanItem->text();
    // The check comes before ReadReportNumber is given the text; a refusal keeps the dialog open
    // and leaves AccountReportKind as it was.
    const QString refusal = tarvel::CheckAccountReport(m_session.PlanCountList, text, flags());
    if (!refusal.isEmpty()) {
        m_dialogs.information(refusal);
        return;
    }
    if (m_session.AccountReportKind == tarvel::AccountReportKind::Statement && m_statement) {
        m_statement->BuildAccountStatement(tarvel::ReadReportNumber(text), flags());
        m_statement->showReport();
        // The request is used up once its report is shown, so the next OK needs a new kind. With
        // None, or with the wanted window not set, OK builds nothing and just closes.
        m_session.AccountReportKind = tarvel::AccountReportKind::None;
    }
    if (m_session.AccountReportKind == tarvel::AccountReportKind::Turnover && m_turnover) {
        m_turnover->BuildTurnoverByAccount(tarvel::ReadReportNumber(text), flags());
        m_turnover->showReport();
        m_session.AccountReportKind = tarvel::AccountReportKind::None;
    }
    close();
}
