/*
 * Builds a modal dialog with one line of text and the OK and exit buttons. OK copies the line into
 * m_closingDocNumber and accepts; exit rejects and leaves the member as it was. A text typed and
 * then dismissed therefore stays in the edit but does not reach ClosingDocNumber().
 */
#include "ClosedPeriodNumDocUnit.h"

#include "widgets/CodePageValidator.h"
#include "widgets/DialogButtons.h"
#include "widgets/WindowPlacement.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmClosedPeriodNumDoc::TfmClosedPeriodNumDoc(QWidget* parent) : QDialog(parent, Qt::Tool) {
    setObjectName(QStringLiteral("fmClosedPeriodNumDoc"));
    setWindowTitle(QStringLiteral("Закрытие отчетного периода"));
    setModal(true);

    Label1 =
        new QLabel(QStringLiteral("Введите номер документа, на основании которого закрывается отчетный период"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    edNumDoc = new QLineEdit(this);
    edNumDoc->setObjectName(QStringLiteral("edNumDoc"));
    // The journal stores Windows-1251 only; the record keeps the first 20 characters.
    edNumDoc->setValidator(new CodePageValidator(edNumDoc));
    Label1->setBuddy(edNumDoc);

    const OkExitButtons okExit = makeOkExitButtons(this, "bbOK", "bbExit");
    bbOK = okExit.ok;
    bbExit = okExit.exit;

    auto* buttons = okExitRow(bbOK, bbExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(edNumDoc);
    layout->addLayout(buttons);
    setMinimumWidth(360);

    connect(bbOK, &QPushButton::clicked, this, &TfmClosedPeriodNumDoc::bbOKClick);
    connect(bbExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmClosedPeriodNumDoc::bbOKClick() {
    // Stored before accept() ends exec(), so that the caller finds the new text. It is taken as
    // typed, neither trimmed nor refused when empty.
    m_closingDocNumber = edNumDoc->text();
    accept();
}
