// "Печать" of the journal window: the journal table as it stands on the screen.
#include "Main.h"

#include "ledger/Session.h"
#include "print/PrintCommand.h"

#include <QLabel>
#include <QTableView>

TablePrintDialog* TfmMain::printDialog() {
    if (!m_print)
        m_print = std::make_unique<PrintCommand>(this, m_dialogs);
    return m_print->dialog();
}

PrintJob TfmMain::printJob() const {
    PrintLabels labels;
    labels.caption = lbCaption->text();
    labels.period = lbPeriod->text();
    labels.periodFont = lbPeriod->font();
    return JournalPrintJob(PrintGridOf(sgJournal), labels, m_session.AdminMode);
}

void TfmMain::mmPrintClick() {
    printDialog();
    m_print->run([this] { return printJob(); });
}
