/*
 * Asks for a source and a corresponding object, each an account or a counterparty, and starts the
 * correspondence report on them. A pick button first notes in the session which field is waiting,
 * then signals for the matching reference window; the number comes back through putSource or
 * putDest. BitBtn1Click has the input checked, and only when nothing is refused does it build, lay
 * out and show the report and close the dialog.
 */
#include "SCorrespUnit.h"

#include "CorReportUnit.h"
#include "ledger/Session.h"
#include "ledger/UserDialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Radio buttons under one parent exclude each other, so the parent must be the group box: that
// keeps the source pair independent of the other pair.
QRadioButton* radio(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// No validator is set, so whatever is typed reaches the check in BitBtn1Click.
QLineEdit* numberEdit(const char* name, const QString& accessibleName, QWidget* parent) {
    auto* e = new QLineEdit(QStringLiteral("0"), parent);
    e->setObjectName(QLatin1String(name));
    e->setAccessibleName(accessibleName);
    return e;
}

} // namespace

TfmSCorresp::TfmSCorresp(Session& session, UserDialogs& dialogs, QWidget* parent)
    : ReportDialog(session, dialogs, "fmSCorresp", QStringLiteral("Отчет в корреспонденции счетов"), parent) {
    GroupBox1 = new QGroupBox(QStringLiteral("Сформировать отчет по счету"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    rbSyntSource = radio("rbSyntSource", QStringLiteral("синтетическому"), GroupBox1);
    rbAnalitSource = radio("rbAnalitSource", QStringLiteral("аналитическому"), GroupBox1);
    // Checked before any toggled handler is connected: the handler writes to edSynCorrSource,
    // which does not exist yet.
    rbSyntSource->setChecked(true);
    edSynCorrSource = numberEdit("edSynCorrSource", QStringLiteral("Счет или код отчета"), GroupBox1);
    Button1 = pickButton("Button1", GroupBox1);

    GroupBox2 = new QGroupBox(QStringLiteral("в  корреспонденции  счета"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    rbSyntDest = radio("rbSyntDest", QStringLiteral("синтетического"), GroupBox2);
    rbAnalitDest = radio("rbAnalitDest", QStringLiteral("аналитического"), GroupBox2);
    rbSyntDest->setChecked(true);
    edSynCorrDest = numberEdit("edSynCorrDest", QStringLiteral("Счет или код в корреспонденции"), GroupBox2);
    Button2 = pickButton("Button2", GroupBox2);

    // Puts the pick button beside the edit in row 2; the extra widgets take rows 3 and 4 and may
    // be null, as for the second group.
    const auto fillGroup = [](QGroupBox* group, QRadioButton* synt, QRadioButton* analit, QLineEdit* edit,
                              QPushButton* pick, QWidget* extra1, QWidget* extra2) {
        auto* grid = new QGridLayout(group);
        grid->addWidget(synt, 0, 0, 1, 2);
        grid->addWidget(analit, 1, 0, 1, 2);
        grid->addWidget(edit, 2, 0);
        grid->addWidget(pick, 2, 1);
        if (extra1)
            grid->addWidget(extra1, 3, 0, 1, 2);
        if (extra2)
            grid->addWidget(extra2, 4, 0, 1, 2);
    };
    // The two side boxes are inherited, not made here; they move into the source group before its
    // layout takes them.
    cbDebet->setParent(GroupBox1);
    cbCredit->setParent(GroupBox1);
    fillGroup(GroupBox1, rbSyntSource, rbAnalitSource, edSynCorrSource, Button1, cbDebet, cbCredit);
    fillGroup(GroupBox2, rbSyntDest, rbAnalitDest, edSynCorrDest, Button2, nullptr, nullptr);

    auto* groups = new QHBoxLayout;
    // Aligned to the top, so the shorter second group is not stretched to the height of the first.
    groups->addWidget(GroupBox1, 0, Qt::AlignTop);
    groups->addWidget(GroupBox2, 0, Qt::AlignTop);
    setFields(groups);

    // A new kind of object makes the number start again from 0.
    for (QRadioButton* b : {rbSyntSource, rbAnalitSource})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            // A switch toggles both buttons of the pair, and testing for on resets the number
            // once. Clicking the button already checked toggles nothing and keeps the number.
            if (on)
                edSynCorrSource->setText(QStringLiteral("0"));
        });
    for (QRadioButton* b : {rbSyntDest, rbAnalitDest})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                edSynCorrDest->setText(QStringLiteral("0"));
        });
    connect(Button1, &QPushButton::clicked, this, &TfmSCorresp::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfmSCorresp::Button2Click);
}

// Sets only the text, not the radio buttons, so the number must be of the kind chosen when the
// pick was asked for.
void TfmSCorresp::putSource(const QString& number) {
    edSynCorrSource->setText(number);
}

void TfmSCorresp::putDest(const QString& number) {
    edSynCorrDest->setText(number);
}

void TfmSCorresp::Button1Click() {
    const bool account = rbSyntSource->isChecked();
    // Set before the signal, because a directly connected slot runs inside the emit and must
    // already find the new target.
    m_session.PickTarget = account ? tarvel::PickTarget::CorrSourceAccount : tarvel::PickTarget::CorrSourceAnalit;
    emit account ? accountPickRequested() : analitPickRequested();
}

void TfmSCorresp::Button2Click() {
    const bool account = rbSyntDest->isChecked();
    // Both sides send the same two signals, so PickTarget is what tells the corresponding field
    // from the source.
    m_session.PickTarget = account ? tarvel::PickTarget::CorrDestAccount : tarvel::PickTarget::CorrDestAnalit;
    emit account ? accountPickRequested() : analitPickRequested();
}

void TfmSCorresp::BitBtn1Click() {
    const bool sourceIsAccount = rbSyntSource->isChecked();
    const bool destIsAccount = rbSyntDest->isChecked();
    const QString source = edSynCorrSource->text();
    const QString dest = edSynCorrDest->text();
    const QString refusal = tarvel::CheckCorrespondenceReport(m_session.PlanCountList, m_session.AnalitPlanList,
                                                              sourceIsAccount, source, destIsAccount, dest, flags());
    // An empty text means accepted. A refusal is shown and the dialog stays open with its fields
    // unchanged, ready for correction.
    if (!refusal.isEmpty()) {
        m_dialogs.information(refusal);
        return;
    }
    // Null until setReport is called; accepted input then just closes the dialog.
    if (m_report) {
        m_report->BuildCorrespondenceReport(tarvel::CorrespondenceModeOf(sourceIsAccount, destIsAccount), source, dest,
                                            flags());
        // Comes after the build, because widths depend on the new texts. If the report window is
        // already open, showing it again may bring no show event, and the old widths would stay.
        m_report->LayoutCorrespondenceGrid();
        m_report->showReport();
    }
    close();
}
