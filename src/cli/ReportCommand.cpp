// tarvel-cli report: one of the five reports, computed as its window computes it, as TSV or CSV.
#include "CliCommands.h"
#include "CliCommon.h"
#include "PdfOptions.h"

#include "ledger/Loading.h"
#include "ledger/Money.h"
#include "ledger/ReferenceLists.h"
#include "ledger/Session.h"
#include "ledger/UserDialogs.h"
#include "ledger/fast/JournalFigures.h"
#include "reports/ReportTables.h"

#include <QLocale>

namespace tarvel::cli {

namespace {

const QString kReportUsage = QStringLiteral(
    "Использование: tarvel-cli report ВИД --data КАТАЛОГ --work С ПО --report С ПО [--debit] [--credit]\n"
    "         [--format tsv|csv|pdf --output ФАЙЛ.pdf [--width ПИКСЕЛИ] [--orientation landscape|portrait]] ...\n"
    "  ВИД: sheet | statement СЧЕТ | turnover СЧЕТ | card КОД | corr РЕЖИМ ИСТОЧНИК КОРРЕСПОНДЕНТ\n"
    "  режим corr: 1 счет-счет, 2 счет-контрагент, 3 контрагент-счет, 4 контрагент-контрагент;\n"
    "  даты в виде дд.мм.гг; без --debit и --credit берутся обе стороны");

int usage(const QString& text) {
    err(text);
    err(kReportUsage);
    return Usage;
}

// RFC 4180: a field with a comma, a quote or a line break is quoted, its quotes doubled.
QString csvField(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

class Printer {
public:
    explicit Printer(bool csv) : m_csv(csv) {}
    void line(const QStringList& cells) {
        QStringList fields;
        fields.reserve(cells.size());
        for (const QString& c : cells)
            fields << (m_csv ? csvField(c) : tsvEscape(c));
        m_text += fields.join(m_csv ? QLatin1Char(',') : QLatin1Char('\t'));
        m_text += m_csv ? QStringLiteral("\r\n") : QStringLiteral("\n");
        if (m_text.size() > (1 << 20))
            flush();
    }
    void flush() {
        out(m_text);
        m_text.clear();
    }

private:
    bool m_csv;
    QString m_text;
};

// Visible columns in grid order, then the hidden ones.
QList<int> columnOrder(const TextTable& table) {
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
    for (int c : order)
        out << cells.value(c);
    return out;
}

} // namespace

int reportCommand(const QStringList& args, const ReportDrawing& draw) {
    // Amounts in the separators the program shows them with.
    QLocale::setDefault(programLocale());
    Options options;
    QString error;
    QHash<QString, int> arity = pdfOptionArity();
    arity.insert({{QStringLiteral("data"), 1},
                  {QStringLiteral("work"), 2},
                  {QStringLiteral("report"), 2},
                  {QStringLiteral("debit"), 0},
                  {QStringLiteral("credit"), 0},
                  {QStringLiteral("format"), 1}});
    if (!parseOptions(args, arity, &options, &error))
        return usage(error);
    if (!options.has(QStringLiteral("data")) || !options.has(QStringLiteral("work")) ||
        !options.has(QStringLiteral("report")))
        return usage(QStringLiteral("Нужны параметры --data, --work и --report"));
    if (options.args.isEmpty())
        return usage(QStringLiteral("Не указан вид отчета"));

    const QString kind = options.args.first();
    const QStringList words = options.args.mid(1);
    const QHash<QString, int> wordCount{{QStringLiteral("sheet"), 0},
                                        {QStringLiteral("statement"), 1},
                                        {QStringLiteral("turnover"), 1},
                                        {QStringLiteral("card"), 1},
                                        {QStringLiteral("corr"), 3}};
    if (!wordCount.contains(kind))
        return usage(QStringLiteral("Неизвестный вид отчета '%1'").arg(kind));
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
    if (format != QLatin1String("tsv") && format != QLatin1String("csv") && format != QLatin1String("pdf"))
        return usage(QStringLiteral("Неизвестный формат '%1': допустимы tsv, csv и pdf").arg(format));
    const bool pdf = format == QLatin1String("pdf");
    PdfOptions pdfOptions;
    if (pdf && !readPdfOptions(options, &pdfOptions, &error))
        return usage(error);
    if (!pdf && (options.has(QStringLiteral("output")) || options.has(QStringLiteral("width")) ||
                 options.has(QStringLiteral("orientation"))))
        return usage(QStringLiteral("--output, --width и --orientation - только для --format pdf"));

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
    try {
        // The session of the report windows, which lay a PDF out.
        Session session;
        session.DataDir = dir;
        session.ReportStart = reportStart;
        session.ReportEnd = reportEnd;
        TJournalList& list = session.JournalList;
        // The sheet as text reads nothing of the postings but their figures, so it loads those alone.
        TJournalFigures figures;
        const bool figuresOnly = kind == QLatin1String("sheet") && !pdf;
        if ((figuresOnly ? loadDataFigures(figures, dir, workStart, workEnd, LoadMode::Live)
                         : loadDataJournal(list, dir, workStart, workEnd, LoadMode::Live)) != Ok)
            return Refused;
        QStringList& planCount = session.PlanCountList;
        QStringList& analitPlan = session.AnalitPlanList;
        loadReferenceLists(dir, &planCount, &analitPlan);
        const auto printed = [&] {
            // Only tarvel-cli-pdf draws; tarvel-cli hands it these commands before it gets here.
            return draw ? draw(session, {kind, words, mode, flags}, pdfOptions)
                        : refuse(QStringLiteral("PDF пишет tarvel-cli-pdf"));
        };

        if (kind == QLatin1String("sheet")) {
            if (pdf)
                return printed();
            result = BuildTurnoverBalanceSheet(figures, reportStart, reportEnd, planCount);
        } else if (kind == QLatin1String("statement") || kind == QLatin1String("turnover")) {
            const QString message = CheckAccountReport(planCount, words.at(0), flags);
            if (!message.isEmpty())
                return refuse(message);
            if (pdf)
                return printed();
            const int account = ReadReportNumber(words.at(0));
            result = kind == QLatin1String("statement")
                         ? BuildAccountStatement(list, reportStart, reportEnd, planCount, account, flags)
                         : BuildTurnoverByAccount(list, reportStart, reportEnd, planCount, account, flags);
        } else if (kind == QLatin1String("card")) {
            const QString message = CheckCounterpartyCard(analitPlan, words.at(0), flags);
            if (!message.isEmpty())
                return refuse(message);
            if (pdf)
                return printed();
            result = BuildCounterpartyCard(list, reportStart, reportEnd, analitPlan, words.at(0), flags);
        } else {
            const bool sourceIsAccount = mode == 1 || mode == 2;
            const bool destIsAccount = mode == 1 || mode == 3;
            const QString message = CheckCorrespondenceReport(planCount, analitPlan, sourceIsAccount, words.at(1),
                                                              destIsAccount, words.at(2), flags);
            if (!message.isEmpty())
                return refuse(message);
            if (pdf)
                return printed();
            result = BuildCorrespondenceReport(list, reportStart, reportEnd, planCount, analitPlan, mode, words.at(1),
                                               words.at(2), flags);
        }
    } catch (const Error& e) {
        return refuse(e.text());
    }

    Printer printer(format == QLatin1String("csv"));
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

    const TextTable& table = result.table;
    const QList<int> order = columnOrder(table);
    if (!result.groupHeader.isEmpty()) {
        // The grouped heading stands over column 0 and over the column pairs 1-2, 3-4, 5-6.
        QStringList spread(table.columnCount());
        for (int g = 0; g < result.groupHeader.size(); ++g) {
            const int column = g == 0 ? 0 : 2 * g - 1;
            if (column < spread.size())
                spread[column] = result.groupHeader.at(g);
        }
        printer.line(pick(spread, order));
    }
    printer.line(pick(table.header, order));
    for (const QStringList& row : table.rows)
        printer.line(pick(row, order));
    printer.flush();
    return Ok;
}

} // namespace tarvel::cli
