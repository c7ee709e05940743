// Printing for real: tables laid out on a QPrinter writing a PDF file, read back with poppler.
#include "PdfText.h"

#include "print/PainterCanvas.h"
#include "print/PrintJobs.h"
#include "print/PrintTable.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Sets up the caller's printer in place and returns its address, so the call fits inside the
// canvas's constructor argument; ownership stays with the caller.
QPrinter* pdfPrinter(QPrinter& printer, const QString& file) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::A4));
    return &printer;
}

} // namespace

class TestPrintPdf : public QObject {
    Q_OBJECT
private slots:
    void listOfManyLinesOnNumberedPages() {
        // Declared before the printer and canvas, so it is destroyed after them and the directory
        // outlives their use of the file.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("list.pdf"));
        QStringList lines;
        // Both %1 take the same number, so i = 7 gives "7 = Счет номер 7".
        for (int i = 1; i <= 150; ++i)
            lines << QStringLiteral("%1 = Счет номер %1").arg(i);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(11);
        QPrinter printer(QPrinter::HighResolution);
        PainterCanvas canvas(*pdfPrinter(printer, file));
        PrintTable(canvas, ReferenceListPrintJob(lines, f, 300, QStringLiteral("План счетов")));
        QVERIFY(canvas.ok());

        // PrintTable has already ended the canvas, so the file is read while the printer still
        // exists.
        const int count = pdftext::pageCount(file);
        // A single page would carry no number, and pages.at(1) below needs a second one.
        QVERIFY2(count >= 2, qPrintable(QString::number(count)));
        const QStringList pages = pdftext::pages(file);
        QCOMPARE(pages.size(), count);
        QVERIFY(pages.first().contains(QStringLiteral("План счетов")));
        QVERIFY(pages.first().contains(QStringLiteral("1 = Счет номер 1")));
        QVERIFY(pages.first().contains(QStringLiteral("Страница 1")));
        // The title steps run once, before the first row.
        QVERIFY(!pages.at(1).contains(QStringLiteral("План счетов")));
        QVERIFY(pages.last().contains(QStringLiteral("150 = Счет номер 150")));
        QVERIFY(pages.last().contains(QStringLiteral("Страница %1").arg(count)));
    }
};

QTEST_MAIN(TestPrintPdf)
#include "tst_printpdf.moc"
