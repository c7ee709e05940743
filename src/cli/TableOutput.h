#pragma once

#include <QString>
#include <QStringList>

// Rows of cells written as TSV or CSV to stdout, in parts, so that a large table never sits whole in
// memory.
namespace tarvel::cli {

struct TableForm {
    bool csv = false;
    QChar separator = QLatin1Char(','); // CSV only
    bool bom = false;                   // CSV only: the byte-order mark Excel wants for UTF-8
};

class TablePrinter {
public:
    explicit TablePrinter(const TableForm& form);
    ~TablePrinter() { flush(); }
    void line(const QStringList& cells);
    void flush();

private:
    TableForm m_form;
    QString m_text;
};

struct Options;
// --format csv with --separator and --bom; false with the usage error for those two without csv.
bool readTableForm(const Options& options, TableForm* form, QString* error);

// RFC 4180: a field with the separator, a quote or a line break is quoted, its quotes doubled. A text a
// spreadsheet would run as a formula gets a leading apostrophe; a number, a negative amount included,
// stays as it is.
QString csvField(const QString& text, QChar separator);

} // namespace tarvel::cli
