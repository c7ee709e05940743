#include "PrintTable.h"

#include "PrintCanvas.h"

namespace {

QString firstCharacter(const QString& text) {
    return text.left(1);
}

class TablePrinter {
public:
    TablePrinter(PrintCanvas& canvas, const PrintJob& job)
        : m_canvas(canvas), m_job(job),
          m_metrics(PrintMetrics::of(canvas.pageWidth(), canvas.pageHeight(), job.sourceWidth)), m_y(m_metrics.top) {}

    void print() {
        m_canvas.beginDocument();
        printTitle();
        if (!m_job.headingTexts.isEmpty()) {
            m_canvas.setPenWidth(1);
            printBoxes(m_job.headingTexts, paperWidths(m_job.headingWidths, int(m_job.headingTexts.size())),
                       firstCharacter(m_job.headingTexts.first()));
            m_y += 2 * m_canvas.textHeight(m_job.rowStepText);
        }
        printRows();
        if (m_page > 1 && m_broken)
            printPageNumber();
        m_canvas.endDocument();
    }

private:
    void printTitle() {
        const int pageWidth = m_canvas.pageWidth();
        for (const PrintTitleStep& step : m_job.title) {
            switch (step.kind) {
            case PrintTitleStep::Font:
                m_canvas.setFont(step.font);
                break;
            case PrintTitleStep::Italic:
                m_canvas.setItalic(true);
                break;
            case PrintTitleStep::Centred:
                m_canvas.text((pageWidth / step.divisor - m_canvas.textWidth(step.text)) / 2, m_y, step.text);
                break;
            case PrintTitleStep::Advance:
                m_y += step.times * m_canvas.textHeight(step.text);
                break;
            }
        }
    }

    // The paper widths of the printed columns: a grid column of screen width w is w * S / 10 wide; a
    // list's one box is a third of the scaled window width.
    QList<int> paperWidths(const QList<int>& screenWidths, int count) const {
        QList<int> widths;
        if (m_job.list) {
            widths << ((m_job.sourceWidth * m_metrics.scale) / 10) / 3;
            return widths;
        }
        for (int c = 0; c < count; ++c)
            widths << screenWidths.value(c) * m_metrics.scale / 10;
        return widths;
    }

    // One row of boxes at the current height, each with its text indented by half a letter.
    void printBoxes(const QStringList& texts, const QList<int>& widths, const QString& letter) {
        // A grid's boxes reach a letter's height above and below the row; a list's a line's.
        const int half = m_canvas.textHeight(m_job.list ? m_job.letterText : letter);
        const int indent = m_canvas.textWidth(letter) / 2;
        const int left0 = m_metrics.margin;
        int left = 0;
        for (int c = 0; c < widths.size(); ++c) {
            const int right = left + widths.at(c);
            m_canvas.rectangle(left0 + left, m_y - half, left0 + right, m_y + half);
            m_canvas.text(left0 + left + indent, m_y - half / 2, texts.value(c));
            left = right;
        }
    }

    void printRows() {
        const QString letter = firstCharacter(m_job.letterText);
        const QList<int> widths = paperWidths(m_job.columnWidths, m_job.printedColumns);
        if (m_job.thickHeader)
            m_canvas.setPenWidth(3);
        for (int r = 0; r < m_job.rowCount; ++r) {
            if (!m_job.thickHeader)
                m_canvas.setPenWidth(1);
            QStringList texts;
            for (int c = 0; c < widths.size(); ++c)
                texts << m_job.cell(c, r);
            printBoxes(texts, widths, letter);
            if (m_job.thickHeader)
                m_canvas.setPenWidth(1);
            m_y += 2 * m_canvas.textHeight(m_job.rowStepText);
            if (m_y > m_metrics.limit) {
                m_footer = m_y + m_canvas.textHeight(m_job.pageNumberText);
                printPageNumber();
                ++m_page;
                m_broken = true;
                m_y = m_metrics.top;
                m_canvas.newPage();
            }
        }
    }

    void printPageNumber() {
        m_canvas.text(m_metrics.margin, m_footer, QStringLiteral("Страница ") + QString::number(m_page));
    }

    PrintCanvas& m_canvas;
    const PrintJob& m_job;
    const PrintMetrics m_metrics;
    int m_y;
    int m_page = 1;
    bool m_broken = false;
    int m_footer = 0;
};

} // namespace

PrintMetrics PrintMetrics::of(int pageWidth, int pageHeight, int sourceWidth) {
    PrintMetrics m;
    m.margin = (pageWidth / 100) * 5;
    m.top = (pageHeight / 100) * 3;
    m.scale = sourceWidth > 0 ? ((pageWidth - m.margin) * 10) / sourceWidth : 0;
    m.limit = pageHeight - 2 * m.top;
    return m;
}

void PrintTable(PrintCanvas& canvas, const PrintJob& job) {
    if (job.sourceWidth <= 0)
        return;
    TablePrinter(canvas, job).print();
}
