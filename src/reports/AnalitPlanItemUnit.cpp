/*
 * Asks for a counterparty code and the sides to report, and on OK has the card built and shown.
 * The code is typed, or picked in another window: Button1Click leaves the target in the Session
 * and emits a request, and the pick comes back through putAnalit. setReport has to be called
 * beforehand, since without a card OK only checks the input and closes.
 */
#include "AnalitPlanItemUnit.h"

#include "AnalitReportUnit.h"
#include "ledger/Session.h"
#include "ledger/UserDialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfmAnalitPlanItem::TfmAnalitPlanItem(Session& session, UserDialogs& dialogs, QWidget* parent)
    : ReportDialog(session, dialogs, "fmAnalitPlanItem", QStringLiteral("Аналитический отчет"), parent) {
    Label1 = new QLabel(QStringLiteral("Сформировать отчет по"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("аналитическому коду "), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    edAnalitPlanItem = new QLineEdit(QStringLiteral("0"), this);
    edAnalitPlanItem->setObjectName(QStringLiteral("edAnalitPlanItem"));
    Label2->setBuddy(edAnalitPlanItem);
    acceptDigitsOnly(edAnalitPlanItem);
    Button1 = pickButton("Button1", this);

    auto* fields = new QGridLayout;
    fields->addWidget(Label1, 0, 0, 1, 2);
    fields->addWidget(Label2, 1, 0, 1, 2);
    fields->addWidget(edAnalitPlanItem, 2, 0);
    fields->addWidget(Button1, 2, 1);
    fields->addWidget(cbDebet, 3, 0, 1, 2);
    fields->addWidget(cbCredit, 4, 0, 1, 2);
    setFields(fields);

    connect(Button1, &QPushButton::clicked, this, &TfmAnalitPlanItem::Button1Click);
}

void TfmAnalitPlanItem::putAnalit(const QString& code) {
    edAnalitPlanItem->setText(code);
}

void TfmAnalitPlanItem::Button1Click() {
    // Set before the signal goes out, because a directly connected slot runs inside the emit and
    // may already need the target.
    m_session.PickTarget = tarvel::PickTarget::ReportItem;
    emit analitPickRequested();
}

void TfmAnalitPlanItem::BitBtn1Click() {
    const QString text = edAnalitPlanItem->text();
    const QString refusal = tarvel::CheckCounterpartyCard(m_session.AnalitPlanList, text, flags());
    // A refusal leaves the dialog open with the text still in the field, so the user can correct
    // it and press OK again.
    if (!refusal.isEmpty()) {
        m_dialogs.information(refusal);
        return;
    }
    if (m_card) {
        m_card->BuildCounterpartyCard(text, flags());
        m_card->showReport();
    }
    close();
}
