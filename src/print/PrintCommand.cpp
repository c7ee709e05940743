#include "PrintCommand.h"

#include "PainterCanvas.h"
#include "PrintTable.h"
#include "ledger/FileUtil.h"
#include "ledger/UserDialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QAbstractItemModel>
#include <QTableView>

TablePrintDialog::TablePrintDialog(QWidget* parent) : QPrintDialog(&m_printer, parent) {
    setObjectName(QStringLiteral("PrintDialog1"));
}

PrintCommand::PrintCommand(QWidget* window, UserDialogs& dialogs) : m_window(window), m_dialogs(dialogs) {}

TablePrintDialog* PrintCommand::dialog() {
    // Made on first use: finding the system's printers is no part of starting the program.
    if (!m_dialog)
        m_dialog = new TablePrintDialog(m_window);
    return m_dialog;
}

void PrintCommand::run(const std::function<PrintJob()>& job) {
    TablePrintDialog* d = dialog();
    if (d->exec() != QDialog::Accepted)
        return;
    QPrinter& printer = *d->printer();
    // The document's title in the print queue and in a PDF file: the window's, as the command line gives it.
    printer.setDocName(m_window->windowTitle());
    const QString target = printer.outputFileName();
    if (target.isEmpty()) {
        PainterCanvas canvas(printer);
        PrintTable(canvas, job());
        if (!canvas.ok())
            m_dialogs.error(QStringLiteral("Не удалось напечатать на \"%1\".").arg(printer.printerName()));
        return;
    }
    // "Печать в файл": never through a link or into a special file. The printer writes a file of its own
    // in a private folder, which then replaces the target whole.
    if (const QString refusal = tarvel::fileutil::outputFileRefusal(target); !refusal.isEmpty()) {
        m_dialogs.error(refusal);
        return;
    }
    QTemporaryDir temp;
    const QString pages = temp.filePath(QStringLiteral("pages"));
    bool printed = temp.isValid();
    if (printed) {
        printer.setOutputFileName(pages);
        PainterCanvas canvas(printer);
        PrintTable(canvas, job());
        printed = canvas.ok();
    }
    printer.setOutputFileName(target);
    QString error;
    QFile file(pages);
    if (!printed || !file.open(QIODevice::ReadOnly)) {
        m_dialogs.error(QStringLiteral("Не удалось напечатать в файл \"%1\".").arg(target));
        return;
    }
    if (!tarvel::fileutil::writeOutputFile(target, file.readAll(), &error))
        m_dialogs.error(error);
}

PrintGrid PrintGridOf(const QTableView* view) {
    const QAbstractItemModel* model = view->model();
    PrintGrid grid;
    grid.cell = [model](int column, int row) {
        if (row == 0)
            return model->headerData(column, Qt::Horizontal).toString();
        return model->data(model->index(row - 1, column)).toString();
    };
    grid.rowCount = model->rowCount() + 1;
    for (int c = 0; c < model->columnCount(); ++c)
        grid.columnWidths << (view->isColumnHidden(c) ? 0 : view->columnWidth(c));
    grid.outerWidth = view->width();
    // The models say which columns are amounts by their alignment.
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->rowCount() > 0 &&
            (model->data(model->index(0, c), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight))
            grid.rightAligned << c;
    grid.font = view->font();
    return grid;
}
