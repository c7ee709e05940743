// tarvel-cli report: one of the five reports, computed as its window computes it, as TSV or CSV.
#include "CliCommands.h"
#include "CliCommon.h"
#include "CommandLine.h"
#include "PdfOptions.h"
#include "TableOutput.h"

#include "ledger/Loading.h"
#include "ledger/Money.h"
#include "ledger/ReferenceLists.h"
#include "ledger/Session.h"
#include "ledger/UserDialogs.h"
#include "ledger/fast/JournalFigures.h"
#include "reports/ReportTables.h"

#include <QLocale>

#include <memory>
#include <vector>

namespace tarvel::cli {

namespace {

// Visible columns in grid order, then the hidden ones.
QList<int> columnOrder(const TextTable& table) {
    // With four columns of which column 1 is hidden, the order is 0, 2, 3, 1. Hidden columns are
    // thus moved, not dropped, and their data still reaches the output.
    QList<int> order;
    for (int c = 0; c < table.columnCount(); ++c)
        if (!table.isHidden(c))
            order << c;
    for (int c = 0; c < table.columnCount(); ++c)
        if (table.isHidden(c))
            order << c;
    return order;
}

QStringList pick(const QStringList& cells, const QList<int>& order) {
    QStringList out;
    out.reserve(order.size());
    // value() gives an empty string for a place the row does not have, so a short row still fills
    // all columns.
    for (int c : order)
        out << cells.value(c);
    return out;
}

// The lines above the rows: the names of the columns with --bare, else the report's texts and the grid's
// header.
void printHead(TablePrinter& printer, const ReportResult& result, const QString& kind, bool bare, TDateTime reportStart,
               TDateTime reportEnd) {
    const TextTable& table = result.table;
    const QList<int> order = columnOrder(table);
    if (bare) {
        // One row that names every column, the hidden identifier column too; the grouped heading
        // (over column 0 and the pairs 1-2, 3-4, 5-6) goes before the names of its columns.
        QStringList names;
        for (int c : order) {
            const int group = c == 0 ? 0 : (c + 1) / 2;
            QStringList parts;
            const QString heading = group < result.groupHeader.size() ? result.groupHeader.at(group) : QString();
            if (!heading.trimmed().isEmpty() && heading.trimmed() != table.header.at(c).trimmed())
                parts << heading.trimmed();
            if (!table.header.at(c).trimmed().isEmpty())
                parts << table.header.at(c).trimmed();
            if (parts.isEmpty())
                parts << (table.isHidden(c) ? QStringLiteral("ID") : QStringLiteral("Столбец %1").arg(c + 1));
            names << parts.join(QLatin1Char(' '));
        }
        printer.line(names);
        return;
    }
    printer.line({result.title});
    printer.line({result.caption});
    if (kind != QLatin1String("sheet"))
        printer.line({result.comment});
    if (kind == QLatin1String("corr")) {
        printer.line({result.corrDest});
        printer.line({result.commentDest});
    }
    printer.line({PeriodLabel(reportStart, reportEnd)});
    printer.line({});
    if (!result.groupHeader.isEmpty()) {
        QStringList spread(table.columnCount());
        for (int g = 0; g < result.groupHeader.size(); ++g) {
            const int column = g == 0 ? 0 : 2 * g - 1;
            if (column < spread.size())
                spread[column] = result.groupHeader.at(g);
        }
        printer.line(pick(spread, order));
    }
    printer.line(pick(table.header, order));
}

// The rows in the printed column order, each stretch of them into a printer of its own, written after
// the head in stretch order. Mostly the hidden columns are the last already, and the rows go out as
// they are.
class RowPrinter final : public ListingRows {
public:
    RowPrinter(TablePrinter& printer, const QString& kind, bool bare, TDateTime reportStart, TDateTime reportEnd)
        : m_printer(printer), m_kind(kind), m_bare(bare), m_reportStart(reportStart), m_reportEnd(reportEnd) {}
    bool parted() const override { return true; }
    void start(const ReportResult& head, int parts) override {
        printHead(m_printer, head, m_kind, m_bare, m_reportStart, m_reportEnd);
        m_order = columnOrder(head.table);
        m_inOrder = true;
        for (int i = 0; i < m_order.size(); ++i)
            m_inOrder = m_inOrder && m_order.at(i) == i;
        TableForm form = m_printer.form();
        form.bom = false;
        m_parts.clear();
        for (int p = 0; p < parts; ++p) {
            m_parts.push_back(std::make_unique<TablePrinter>(form));
            m_parts.back()->hold(true);
        }
    }
    void row(int part, const QStringList& cells) override {
        m_parts[size_t(part)]->line(m_inOrder && cells.size() == m_order.size() ? cells : pick(cells, m_order));
    }
    // After the head, which the printer has already.
    void finish() {
        for (const auto& part : m_parts)
            m_printer.append(*part);
        m_parts.clear();
    }

private:
    TablePrinter& m_printer;
    const QString& m_kind;
    bool m_bare;
    TDateTime m_reportStart, m_reportEnd;
    QList<int> m_order;
    bool m_inOrder = true;
    std::vector<std::unique_ptr<TablePrinter>> m_parts;
};

} // namespace

int reportCommand(const QStringList& args, const ReportDrawing& draw) {
    // Amounts in the separators the program shows them with.
    QLocale::setDefault(programLocale());
    const CommandSpec& command = commandSpec(QStringLiteral("report"));
    const auto usage = [&](const QString& text) { return usageError(command, text); };
    Options options;
    if (const auto code = readCommandLine(command, args, &options))
        return *code;
    QString error;
    if (options.args.isEmpty())
        return usage(QStringLiteral("Не указан вид отчета"));

    const QString kind = options.args.first();
    const QStringList words = options.args.mid(1);
    const QHash<QString, int> wordCount{{QStringLiteral("sheet"), 0},
                                        {QStringLiteral("statement"), 1},
                                        {QStringLiteral("turnover"), 1},
                                        {QStringLiteral("card"), 1},
                                        {QStringLiteral("corr"), 3}};
    if (!wordCount.contains(kind)) {
        const QString near = nearestName(kind, wordCount.keys());
        return usage(QStringLiteral("Неизвестный вид отчета '%1'").arg(kind) +
                     (near.isEmpty() ? QString() : QStringLiteral(". Может быть, %1?").arg(near)));
    }
    if (words.size() != wordCount.value(kind))
        return usage(QStringLiteral("Для отчета %1 нужно слов после вида: %2").arg(kind).arg(wordCount.value(kind)));
    int mode = 0;
    if (kind == QLatin1String("corr")) {
        const QString m = words.at(0);
        if (m.size() != 1 || m.at(0) < QLatin1Char('1') || m.at(0) > QLatin1Char('4'))
            return usage(QStringLiteral("Неизвестный режим '%1': допустимы 1, 2, 3 и 4").arg(m));
        mode = m.at(0).digitValue();
    }

    const QString format =
        options.has(QStringLiteral("format")) ? options.value(QStringLiteral("format")) : QStringLiteral("tsv");
    const bool pdf = format == QLatin1String("pdf");
    PdfOptions pdfOptions;
    if (pdf && !readPdfOptions(options, &pdfOptions, &error))
        return usage(error);
    if (!pdf && (options.has(QStringLiteral("output")) || options.has(QStringLiteral("width")) ||
                 options.has(QStringLiteral("orientation"))))
        return usage(QStringLiteral("--output, --width и --orientation - только для --format pdf"));
    TableForm form;
    if (!readTableForm(options, &form, &error))
        return usage(error);
    const bool bare = options.has(QStringLiteral("bare"));
    if (bare && pdf)
        return usage(QStringLiteral("--bare - только для --format tsv и csv"));

    const QString dir = dataDirOption(options);
    if (dir.isEmpty())
        return usage(QStringLiteral("Каталог данных не указан"));

    TDateTime workStart = 0, workEnd = 0, reportStart = 0, reportEnd = 0;
    if (!readPeriods(options, &workStart, &workEnd, &reportStart, &reportEnd, &error))
        return refuse(error);

    SideFlags flags;
    if (options.has(QStringLiteral("debit")) || options.has(QStringLiteral("credit"))) {
        flags.debit = options.has(QStringLiteral("debit"));
        flags.credit = options.has(QStringLiteral("credit"));
    }

    ReportResult result;
    // Held until the journal's lock is let go, and dropped when the report fails.
    TablePrinter printer(form);
    printer.hold(true);
    RowPrinter rows(printer, kind, bare, reportStart, reportEnd);
    // The sheet and the turnover print no posting: they are built after the reading.
    const bool streamed = kind != QLatin1String("sheet") && kind != QLatin1String("turnover");
    try {
        // The session of the report windows, which lay a PDF out.
        Session session;
        session.DataDir = dir;
        session.ReportStart = reportStart;
        session.ReportEnd = reportEnd;
        TJournalList& list = session.JournalList;
        QStringList& planCount = session.PlanCountList;
        QStringList& analitPlan = session.AnalitPlanList;
        const auto printed = [&] {
            // Only tarvel-cli-pdf draws; tarvel-cli hands it these commands before it gets here.
            return draw ? draw(session, {kind, words, mode, flags}, pdfOptions)
                        : refuse(QStringLiteral("PDF пишет tarvel-cli-pdf"));
        };
        const bool sourceIsAccount = mode == 1 || mode == 2;
        const bool destIsAccount = mode == 1 || mode == 3;
        // The dialog's checks of the report, in their order; empty when it may be built.
        const auto check = [&] {
            if (kind == QLatin1String("statement") || kind == QLatin1String("turnover"))
                return CheckAccountReport(planCount, words.at(0), flags);
            if (kind == QLatin1String("card"))
                return CheckCounterpartyCard(analitPlan, words.at(0), flags);
            if (kind == QLatin1String("corr"))
                return CheckCorrespondenceReport(planCount, analitPlan, sourceIsAccount, words.at(1), destIsAccount,
                                                 words.at(2), flags);
            return QString();
        };

        if (pdf) {
            if (loadDataJournal(list, dir, workStart, workEnd, LoadMode::Live) != Ok)
                return Refused;
            loadReferenceLists(dir, &planCount, &analitPlan);
            const QString message = check();
            return message.isEmpty() ? printed() : refuse(message);
        }

        // As text every report reads only the postings' figures; the listings read the texts of the rows
        // they print back from the file, under the lock of the same reading.
        TJournalFigures figures;
        QString message;
        bool built = false;
        ReferenceListsLoad lists(dir);
        const auto build = [&](const JournalRecordsAt& records) {
            lists.take(&planCount, &analitPlan);
            built = true;
            message = check();
            if (!message.isEmpty())
                return;
            if (kind == QLatin1String("sheet")) {
                result = BuildTurnoverBalanceSheet(figures, reportStart, reportEnd, planCount);
            } else if (kind == QLatin1String("statement")) {
                result = BuildAccountStatement(figures, records, reportStart, reportEnd, planCount,
                                               ReadReportNumber(words.at(0)), flags, &rows);
            } else if (kind == QLatin1String("turnover")) {
                result = BuildTurnoverByAccount(figures, reportStart, reportEnd, planCount,
                                                ReadReportNumber(words.at(0)), flags);
            } else if (kind == QLatin1String("card")) {
                result = BuildCounterpartyCard(figures, records, reportStart, reportEnd, analitPlan, words.at(0), flags,
                                               &rows);
            } else {
                result = BuildCorrespondenceReport(figures, records, reportStart, reportEnd, planCount, analitPlan,
                                                   mode, words.at(1), words.at(2), flags, &rows);
            }
        };
        if (loadDataFigures(figures, dir, workStart, workEnd, LoadMode::Live,
                            streamed ? std::function<void(const JournalRecordsAt&)>(build) : nullptr) != Ok)
            return Refused;
        if (!built) // no journal, or no rows to read back
            build(JournalRecordsAt(-1, dir + kJournalFileName, figures));
        if (!message.isEmpty())
            return refuse(message);
    } catch (const Error& e) {
        return refuse(e.text());
    }

    // The listings are printed while they are made; the sheet and the turnover once they are.
    if (!streamed) {
        rows.start(result, 1);
        for (const QStringList& row : result.table.rows)
            rows.row(0, row);
    }
    printer.hold(false);
    rows.finish();
    return Ok;
}

} // namespace tarvel::cli
