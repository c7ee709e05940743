#pragma once

#include <QByteArray>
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
    // While held, what is flushed is kept instead of written (to be written once the journal's lock is
    // let go, so that a reader of the output who pauses keeps no writer out); letting go writes it.
    void hold(bool on);
    // What `other` holds and has yet to flush, after what this one has.
    void append(TablePrinter& other);
    const TableForm& form() const { return m_form; }

private:
    TableForm m_form;
    QString m_text;
    bool m_holding = false;
    QByteArray m_held;
};

struct Options;
// --format csv with --separator and --bom; false with the usage error for those two without csv.
bool readTableForm(const Options& options, TableForm* form, QString* error);

// RFC 4180: a field with the separator, a quote or a line break is quoted, its quotes doubled. A text a
// spreadsheet would run as a formula gets a leading apostrophe; a number, a negative amount included,
// stays as it is.
QString csvField(const QString& text, QChar separator);

} // namespace tarvel::cli
