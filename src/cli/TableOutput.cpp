/*
 * Turns rows of cells into TSV or CSV text and sends it to standard output, at once or after
 * holding it back. The form read from the options tells a printer how to separate, quote and end
 * its rows. Rows gather in a text buffer, which a flush moves on as UTF-8 to the held bytes or
 * straight out. Held printers can be filled apart and then appended to another in the wanted
 * order.
 */
#include "TableOutput.h"

#include "CliCommon.h"

#include <QRegularExpression>

#include <cstdio>

namespace tarvel::cli {

namespace {

bool isNumber(const QString& text) {
    // Plain decimals and amounts as the program shows them ("-1 000,50", "-30.00").
    static const QRegularExpression number(
        QStringLiteral("^[-+]?([0-9]+|[0-9]{1,3}([ \\x{00A0}\\x{202F}][0-9]{3})+)([.,][0-9]+)?$"));
    return number.match(text).hasMatch();
}

// A leading sign alone is not enough: "-30.00" is a number and passes, "-A1" does not.
bool runsAsFormula(const QString& text) {
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    const bool leading = c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') ||
                         c == QLatin1Char('@') || c == QLatin1Char('\t') || c == QLatin1Char('\r');
    return leading && !isNumber(text);
}

} // namespace

// The apostrophe goes in before the quoting so that it ends up inside the quotes. Inner quotes are
// doubled before the outer pair is added, else that pair would be doubled too: a"b becomes "a""b".
QString csvField(const QString& cell, QChar separator) {
    QString text = controlEscape(cell);
    if (runsAsFormula(text))
        text.prepend(QLatin1Char('\''));
    if (!text.contains(separator) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

bool readTableForm(const Options& options, TableForm* form, QString* error) {
    form->csv = options.value(QStringLiteral("format")) == QLatin1String("csv");
    if (!form->csv && (options.has(QStringLiteral("separator")) || options.has(QStringLiteral("bom")))) {
        *error = QStringLiteral("--separator и --bom - только для --format csv");
        return false;
    }
    if (options.has(QStringLiteral("separator")))
        form->separator = options.value(QStringLiteral("separator")).at(0);
    form->bom = options.has(QStringLiteral("bom"));
    return true;
}

TablePrinter::TablePrinter(const TableForm& form) : m_form(form) {
    if (m_form.csv && m_form.bom)
        m_text += QChar(0xFEFF);
}

// An empty list gives a blank line. The size is looked at only after the line end, so a flush
// never splits a row.
void TablePrinter::line(const QStringList& cells) {
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            m_text += m_form.csv ? m_form.separator : QLatin1Char('\t');
        m_text += m_form.csv ? csvField(cells.at(i), m_form.separator) : tsvEscape(cells.at(i));
    }
    m_text += m_form.csv ? QStringLiteral("\r\n") : QStringLiteral("\n");
    if (m_text.size() > (1 << 20))
        flush();
}

void TablePrinter::flush() {
    if (m_holding)
        m_held += m_text.toUtf8();
    else
        out(m_text);
    m_text.resize(0); // keeps its capacity for the next megabyte
}

// Both buffers are flushed first, so rows pending here stay ahead of the other's. The other
// printer has to be holding, since only its held bytes are taken over.
void TablePrinter::append(TablePrinter& other) {
    flush();
    other.flush();
    if (m_holding)
        m_held += other.m_held;
    else
        std::fwrite(other.m_held.constData(), 1, size_t(other.m_held.size()), stdout);
    other.m_held = QByteArray();
}

void TablePrinter::hold(bool on) {
    if (m_holding == on)
        return;
    // What is pending (the byte-order mark, say) goes with what is held: a report refused while held
    // writes nothing at all.
    if (on) {
        m_holding = true;
        return;
    }
    // Flushed while still holding, so the pending rows land behind the bytes held earlier; with
    // the flag cleared first they would go out ahead of them.
    flush();
    m_holding = false;
    std::fwrite(m_held.constData(), 1, size_t(m_held.size()), stdout);
    m_held = QByteArray();
}

} // namespace tarvel::cli
