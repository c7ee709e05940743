// tarvel-cli report ... --format pdf, print-journal and print-list: what "Печать" of the window prints,
// written to a PDF file instead of a printer.
#include "PdfOutput.h"

#include "CommandLine.h"

#include "journal/Main.h"
#include "ledger/FileUtil.h"
#include "ledger/Loading.h"
#include "ledger/Money.h"
#include "ledger/ReferenceLists.h"
#include "ledger/Session.h"
#include "print/PainterCanvas.h"
#include "print/PrintTable.h"
#include "reference/AnalitPlanUnit.h"
#include "reference/PlanCountUnit.h"
#include "reports/AnalitReportUnit.h"
#include "reports/CorReportUnit.h"
#include "reports/DCReportUnit.h"
#include "reports/ReportUnit.h"
#include "reports/ScrollReportUnit.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLocale>
#include <QPageLayout>
#include <QPdfWriter>

#include <functional>
#include <memory>

namespace tarvel::cli {

namespace {

// Dots per inch of the PDF pages. trueScaleWidth and writePdf have to use the same value, or the
// computed window width would not match the page.
constexpr int kResolution = 1200;
constexpr int kScreenDpi = 96;
constexpr int kWindowHeight = 700;

// Used both to compute the default window width and to set up the writer, so the two agree on the
// page. The margins are in points: 10 points are about 167 dots at 1200 to the inch.
QPageLayout pageLayout(bool landscape) {
    // The margins of the program's printer when it writes a PDF file.
    return QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(10, 10, 10, 10), QPageLayout::Point);
}

// The window width at which a screen pixel is printed at its own size: the table spans the page less
// its left margin.
int trueScaleWidth(bool landscape) {
    // For portrait A4 the printable width is about 9583 dots. The left margin is 9583 / 100 = 95,
    // times 5 = 475, which leaves 9108; 9108 * 96 / 1200 gives 728 screen pixels. Landscape comes
    // to 1041. The divisions are whole-number ones, so the results are rounded down.
    const QRect page = pageLayout(landscape).paintRectPixels(kResolution);
    const int width = page.width() - (page.width() / 100) * 5;
    return width * kScreenDpi / kResolution;
}

// The whole file or none: the pages go to a file beside it, renamed into place when all are written. A
// link or a special file of that name is refused, not written through or replaced.
int writePdf(const PdfOptions& options, const QString& title, const std::function<PrintJob()>& job) {
    if (const QString refusal = fileutil::outputFileRefusal(options.output); !refusal.isEmpty())
        return refuse(refusal);
    QByteArray bytes;
    QBuffer file(&bytes);
    file.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&file);
        pdf.setResolution(kResolution);
        pdf.setPageLayout(pageLayout(options.landscape));
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("Тарвел+"));
        PainterCanvas canvas(pdf);
        PrintTable(canvas, job());
        if (!canvas.ok())
            return refuse(QStringLiteral("Файл %1 не удалось записать").arg(options.output));
    }
    file.close();
    QString error;
    if (!fileutil::writeOutputFile(options.output, bytes, &error))
        return refuse(error);
    return Ok;
}

// A window of the program, laid out offscreen at the given size as on a screen, never shown on one.
void layOut(QWidget& window, int width) {
    // Has to be set before show(). The window must still be shown, because Qt settles the sizes of
    // child widgets when their window is shown.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(width, kWindowHeight);
    window.show();
    // The inner layouts settle through posted requests; only those are run, no other event of the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

int width(const PdfOptions& pdf) {
    // A width of 0 stands for "not given" and is replaced by the one that prints at true scale for
    // the chosen orientation.
    return pdf.width > 0 ? pdf.width : trueScaleWidth(pdf.landscape);
}

} // namespace

// Expects a report that reportCommand has checked: the words are indexed without looking at their
// number, and any kind not named in the branches is treated as corr. Each branch builds the
// figures through its own window type, then hands the window over to the common base pointer for
// layout and printing.
int reportPdf(Session& session, const ReportPdf& report, const PdfOptions& pdf) {
    // Declared before the window, so it is destroyed after the window that was constructed with
    // it.
    RetryingDialogs dialogs;
    std::unique_ptr<ReportWindow> window;
    const QString& kind = report.kind;
    if (kind == QLatin1String("sheet")) {
        auto sheet = std::make_unique<TfmDCReport>(session, dialogs);
        // The sheet is the one kind whose building reports failure by its result; no message is
        // added here.
        if (!sheet->BuildTurnoverBalanceSheet())
            return Refused;
        window = std::move(sheet);
    } else if (kind == QLatin1String("statement")) {
        auto statement = std::make_unique<TfmReport>(session, dialogs);
        statement->BuildAccountStatement(ReadReportNumber(report.words.at(0)), report.flags);
        window = std::move(statement);
    } else if (kind == QLatin1String("turnover")) {
        auto turnover = std::make_unique<TfmScrollReport>(session, dialogs);
        turnover->BuildTurnoverByAccount(ReadReportNumber(report.words.at(0)), report.flags);
        window = std::move(turnover);
    } else if (kind == QLatin1String("card")) {
        auto card = std::make_unique<TfmAnalitReport>(session, dialogs);
        card->BuildCounterpartyCard(report.words.at(0), report.flags);
        window = std::move(card);
    } else {
        auto corr = std::make_unique<TfmCorReport>(session, dialogs);
        // words.at(0) is the mode as typed, already turned into report.mode, so the source is word
        // 1 and the correspondent word 2.
        corr->BuildCorrespondenceReport(report.mode, report.words.at(1), report.words.at(2), report.flags);
        window = std::move(corr);
    }
    // The order matters: the window gets its size first, layoutReport then works within that size,
    // and the print job is taken last from the finished layout.
    layOut(*window, width(pdf));
    window->layoutReport();
    return writePdf(pdf, window->windowTitle(), [&] { return window->printJob(); });
}

int printJournalCommand(const QStringList& args) {
    QLocale::setDefault(programLocale());
    const CommandSpec& command = commandSpec(QStringLiteral("print-journal"));
    Options options;
    if (const auto code = readCommandLine(command, args, &options))
        return *code;
    QString error;
    PdfOptions pdf;
    if (!readPdfOptions(options, &pdf, &error))
        return usageError(command, error);
    Session session;
    session.DataDir = dataDirOption(options);
    // Checked as the period window checks them, as for the reports.
    if (!readPeriods(options, &session.WorkStart, &session.WorkEnd, &session.ReportStart, &session.ReportEnd, &error))
        return refuse(error);
    if (!QFileInfo(session.DataDir).isDir())
        return refuse(QStringLiteral("Каталог данных %1 не найден").arg(session.DataDir));
    session.AdminMode = options.has(QStringLiteral("admin"));

    try {
        if (loadDataJournal(session.JournalList, session.DataDir, session.WorkStart, session.WorkEnd, LoadMode::Live) !=
            Ok)
            return Refused;
    } catch (const Error& e) {
        return refuse(e.text());
    }
    RetryingDialogs dialogs;
    TfmMain main(session, dialogs, [] { return std::optional<QString>(); });
    main.FillJournalGrid(false);
    main.ShowReportPeriod();
    layOut(main, width(pdf));
    main.LayoutJournalGrid();
    return writePdf(pdf, QStringLiteral("Журнал операций"), [&] { return main.printJob(); });
}

int printListCommand(const QStringList& args) {
    const CommandSpec& command = commandSpec(QStringLiteral("print-list"));
    Options options;
    if (const auto code = readCommandLine(command, args, &options))
        return *code;
    QString error;
    const QString kind = options.args.value(0);
    if (kind != QLatin1String("chart") && kind != QLatin1String("counterparties"))
        return usageError(command, QStringLiteral("Укажите справочник: chart или counterparties"));
    PdfOptions pdf;
    if (!readPdfOptions(options, &pdf, &error, false))
        return usageError(command, error);
    Session session;
    session.DataDir = dataDirOption(options);
    if (!QFileInfo(session.DataDir).isDir())
        return refuse(QStringLiteral("Каталог данных %1 не найден").arg(session.DataDir));

    RetryingDialogs dialogs;
    std::unique_ptr<ReferenceListWindow> window;
    if (kind == QLatin1String("chart"))
        window = std::make_unique<TfmPlanCount>(session, dialogs);
    else
        window = std::make_unique<TfmAnalitPlan>(session, dialogs);
    if ((kind == QLatin1String("chart") ? session.PlanCountList : session.AnalitPlanList).isEmpty())
        return refuse(QStringLiteral("Справочник пуст: печатать нечего"));
    layOut(*window, window->width());
    return writePdf(pdf, window->windowTitle(), [&] { return window->printJob(); });
}

} // namespace tarvel::cli
