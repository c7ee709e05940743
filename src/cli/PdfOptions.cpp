/*
 * Turns the options of a PDF command into PdfOptions, and tells from the raw words whether a
 * command line is one that draws a PDF. The two are independent: the first needs options already
 * parsed, while the second looks at the words alone and so can run before any parsing.
 */
#include "PdfOptions.h"

namespace tarvel::cli {

bool readPdfOptions(const Options& options, PdfOptions* pdf, QString* error, bool landscape) {
    pdf->output = options.value(QStringLiteral("output"));
    if (pdf->output.isEmpty()) {
        *error = QStringLiteral("Не указан файл PDF (--output)");
        return false;
    }
    // The caller's default, which --orientation replaces if given.
    pdf->landscape = landscape;
    if (options.has(QStringLiteral("orientation"))) {
        const QString orientation = options.value(QStringLiteral("orientation"));
        if (orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape")) {
            *error = QStringLiteral("Ориентация '%1': допустимы portrait и landscape").arg(orientation);
            return false;
        }
        pdf->landscape = orientation == QLatin1String("landscape");
    }
    // Both ends are allowed: 200 passes, 199 does not. Without the option, the width already in
    // `pdf` stays.
    if (options.has(QStringLiteral("width"))) {
        bool ok = false;
        pdf->width = options.value(QStringLiteral("width")).toInt(&ok);
        if (!ok || pdf->width < 200 || pdf->width > 10000) {
            *error = QStringLiteral("Ширина окна '%1': нужно число пикселей от 200 до 10000")
                         .arg(options.value(QStringLiteral("width")));
            return false;
        }
    }
    return true;
}

bool needsWidgets(const QStringList& words) {
    if (words.isEmpty())
        return false;
    if (words.first() == QLatin1String("print-journal") || words.first() == QLatin1String("print-list"))
        return true;
    if (words.first() != QLatin1String("report"))
        return false;
    // Words after "--" are arguments, so a "--format" there must not count as an option.
    const qsizetype end = words.indexOf(QStringLiteral("--"));
    const QStringList options = end < 0 ? words : words.mid(0, end);
    // Both spellings count, "--format pdf" and "--format=pdf". value() gives an empty string past
    // the end, so a trailing "--format" is simply not a match.
    const qsizetype format = options.indexOf(QStringLiteral("--format"));
    return (format > 0 && options.value(format + 1) == QLatin1String("pdf")) ||
           options.contains(QStringLiteral("--format=pdf"));
}

} // namespace tarvel::cli
