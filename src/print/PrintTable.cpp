#include "PrintTable.h"

#include "PrintCanvas.h"

#include <algorithm>

namespace {

QString firstCharacter(const QString& text) {
    return text.left(1);
}

const QString kEllipsis = QStringLiteral("…");
// How many letters shorter than the longest text of a column a text may be and still be the widest.
constexpr qsizetype kLetterSlack = 4;

// The font one step smaller: a pixel size by a pixel, a point size by a tenth of it.
QFont smallerFont(const QFont& font) {
    QFont f = font;
    if (f.pixelSize() > 0)
        f.setPixelSize(std::max(1, f.pixelSize() - 1));
    else
        f.setPointSizeF(std::max(1.0, f.pointSizeF() * 0.9));
    return f;
}

// Not set smaller than half the grid's size.
bool tooSmall(const QFont& font, const QFont& grid) {
    return font.pixelSize() > 0 ? font.pixelSize() <= std::max(1, grid.pixelSize() / 2)
                                : font.pointSizeF() <= std::max(1.0, grid.pointSizeF() / 2);
}

class TablePrinter {
public:
    TablePrinter(PrintCanvas& canvas, const PrintJob& job)
        : m_canvas(canvas), m_job(job),
          m_metrics(PrintMetrics::of(canvas.pageWidth(), canvas.pageHeight(), job.sourceWidth)), m_y(m_metrics.top) {}

    void print() {
        m_canvas.beginDocument();
        printTitle();
        const QString letter = firstCharacter(m_job.letterText);
        m_widths = paperWidths(m_job.columnWidths, m_job.printedColumns);
        if (!m_job.list)
            fitColumns(letter);
        if (!m_job.headingTexts.isEmpty()) {
            m_canvas.setPenWidth(1);
            printBoxes(m_job.headingTexts, headingWidths(), firstCharacter(m_job.headingTexts.first()), false);
            m_y += 2 * m_canvas.textHeight(m_job.rowStepText);
        }
        printRows(letter);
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

    // The scale of the grid's columns: S, or less where the printed columns together are wider than the
    // source, so that the table ends at the page's right edge at the latest.
    int columnScale(const QList<int>& screenWidths, int count) const {
        int sum = 0;
        for (int c = 0; c < count; ++c)
            sum += std::max(0, screenWidths.value(c));
        const int room = m_canvas.pageWidth() - m_metrics.margin;
        if (sum > 0 && sum * m_metrics.scale / 10 > room)
            return std::max(0, room * 10 / sum);
        return m_metrics.scale;
    }

    // The paper widths of the printed columns: a grid column of screen width w is w * S / 10 wide; a
    // list's one box is a third of the scaled window width.
    QList<int> paperWidths(const QList<int>& screenWidths, int count) {
        QList<int> widths;
        if (m_job.list) {
            widths << ((m_job.sourceWidth * m_metrics.scale) / 10) / 3;
            return widths;
        }
        const int scale = columnScale(screenWidths, count);
        m_narrowed = m_narrowed || scale < m_metrics.scale;
        for (int c = 0; c < count; ++c)
            widths << screenWidths.value(c) * scale / 10;
        return widths;
    }

    QList<int> headingWidths() {
        if (m_job.headingSpans.isEmpty())
            return paperWidths(m_job.headingWidths, int(m_job.headingTexts.size()));
        QList<int> widths;
        int column = 0;
        for (const int span : m_job.headingSpans) {
            int w = 0;
            for (int i = 0; i < span; ++i)
                w += m_widths.value(column++);
            widths << w;
        }
        return widths;
    }

    // The widest text of every printed column, the header's apart, in the current font.
    struct Widest {
        QList<QString> header, body;
    };
    Widest widestTexts() const {
        Widest widest;
        const int columns = int(m_widths.size());
        widest.header.resize(columns);
        widest.body.resize(columns);
        for (int c = 0; c < columns; ++c) {
            // A hidden column keeps its width 0 and prints no text.
            if (m_job.columnWidths.value(c) <= 0)
                continue;
            widest.header[c] = m_job.cell(c, 0);
            int widestWidth = -1;
            qsizetype longest = 0;
            for (int r = 1; r < m_job.rowCount; ++r) {
                const QString text = m_job.cell(c, r);
                // A text a few letters shorter than the longest so far is not wider: a long table is
                // measured once per new length, not once per row.
                if (text.isEmpty() || text.size() + kLetterSlack < longest)
                    continue;
                longest = std::max(longest, text.size());
                const int w = m_canvas.textWidth(text);
                if (w > widestWidth) {
                    widestWidth = w;
                    widest.body[c] = text;
                }
            }
        }
        return widest;
    }

    // Widths where every column not shortened holds its widest text (and, with withHeaders, its header)
    // with half a letter on either side, the room taken from the shortened columns in their order down
    // to a few letters each, then from what the others have beyond their texts. False when even that leaves the table
    // wider than the page. Where the screen's widths did not serve as they are (the table was narrowed to the page, a
    // column widened, or a shortened one left with less than a few letters), a shortened column that cuts its texts
    // gets the page's spare room and what other columns have more than their texts need.
    bool fitWidths(const Widest& widest, bool withHeaders, int pad, QList<int>& widths) {
        const int room = m_canvas.pageWidth() - m_metrics.margin;
        const int least = 3 * m_canvas.textWidth(kEllipsis) + pad;
        const auto need = [&](int c) {
            int n = widest.body.at(c).isEmpty() ? 0 : m_canvas.textWidth(widest.body.at(c)) + pad;
            if (withHeaders && !widest.header.at(c).isEmpty())
                n = std::max(n, m_canvas.textWidth(widest.header.at(c)) + pad);
            return n;
        };
        QList<int> needs(widths.size(), 0);
        int total = 0;
        bool changed = m_narrowed;
        for (int c = 0; c < widths.size(); ++c) {
            if (m_job.columnWidths.value(c) > 0)
                needs[c] = need(c);
            if (!m_job.shortened.contains(c) && widths[c] < needs[c]) {
                widths[c] = needs[c];
                changed = true;
            }
            if (m_job.shortened.contains(c) && m_job.columnWidths.value(c) > 0 && widths[c] < least)
                changed = true;
            total += widths[c];
        }
        for (const int c : m_job.shortened) {
            if (total <= room)
                break;
            if (c < 0 || c >= widths.size() || widths[c] <= least)
                continue;
            const int give = std::min(total - room, widths[c] - least);
            widths[c] -= give;
            total -= give;
        }
        // Then what the other columns have beyond their texts.
        for (int c = 0; total > room && c < widths.size(); ++c) {
            if (m_job.shortened.contains(c) || widths[c] <= needs[c])
                continue;
            const int give = std::min(total - room, widths[c] - needs[c]);
            widths[c] -= give;
            total -= give;
        }
        if (total > room)
            return false;
        for (const int c : m_job.shortened) {
            if (!changed)
                break;
            if (c < 0 || c >= widths.size())
                continue;
            int lack = needs[c] - widths[c];
            const int spare = std::min(lack, room - total);
            if (spare > 0) {
                widths[c] += spare;
                total += spare;
                lack -= spare;
            }
            for (int w = 0; lack > 0 && w < widths.size(); ++w) {
                if (m_job.shortened.contains(w) || widths[w] <= needs[w])
                    continue;
                const int give = std::min(lack, widths[w] - needs[w]);
                widths[w] -= give;
                widths[c] += give;
                lack -= give;
            }
        }
        return true;
    }

    // The paper widths of the columns, widened for their texts; where the page has not the room, the
    // headers of those columns are shortened first and then the table's text is set smaller.
    void fitColumns(const QString& letter) {
        QFont font = m_job.font;
        // The widest text of a column stays the widest in a smaller size of the same face.
        const Widest widest = widestTexts();
        for (;;) {
            const int pad = m_canvas.textWidth(letter);
            for (const bool withHeaders : {true, false}) {
                QList<int> widths = m_widths;
                if (fitWidths(widest, withHeaders, pad, widths)) {
                    m_widths = widths;
                    return;
                }
            }
            if (tooSmall(font, m_job.font))
                break;
            font = smallerFont(font);
            m_canvas.setFont(font);
        }
        // No size is small enough: the widths as the screen gives them, every text shortened to its box.
        m_canvas.setFont(m_job.font);
    }

    // The text as it fits a room, shortened with "…" where it does not.
    QString fitted(const QString& text, int room) {
        if (m_canvas.textWidth(text) <= room)
            return text;
        int lo = 0, hi = int(text.size()) - 1; // the longest fitting prefix lies in [lo, hi]
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (m_canvas.textWidth(text.left(mid).trimmed() + kEllipsis) <= room)
                lo = mid;
            else
                hi = mid - 1;
        }
        const QString shortText = text.left(lo).trimmed() + kEllipsis;
        return m_canvas.textWidth(shortText) <= room ? shortText : QString();
    }

    // One row of boxes at the current height, each with its text indented by half a letter, an amount
    // flush right by as much.
    void printBoxes(const QStringList& texts, const QList<int>& widths, const QString& letter, bool body) {
        // A grid's boxes reach a letter's height above and below the row; a list's a line's.
        const int half = m_canvas.textHeight(m_job.list ? m_job.letterText : letter);
        const int indent = m_canvas.textWidth(letter) / 2;
        const int left0 = m_metrics.margin;
        int left = 0;
        for (int c = 0; c < widths.size(); ++c) {
            const int right = left + widths.at(c);
            m_canvas.rectangle(left0 + left, m_y - half, left0 + right, m_y + half);
            const QString text = m_job.list ? texts.value(c) : fitted(texts.value(c), widths.at(c) - 2 * indent);
            if (body && m_job.rightAligned.contains(c))
                m_canvas.text(left0 + right - indent - m_canvas.textWidth(text), m_y - half / 2, text);
            else
                m_canvas.text(left0 + left + indent, m_y - half / 2, text);
            left = right;
        }
    }

    void printRows(const QString& letter) {
        if (m_job.thickHeader)
            m_canvas.setPenWidth(3);
        for (int r = 0; r < m_job.rowCount; ++r) {
            if (!m_job.thickHeader)
                m_canvas.setPenWidth(1);
            QStringList texts;
            for (int c = 0; c < m_widths.size(); ++c)
                texts << m_job.cell(c, r);
            printBoxes(texts, m_widths, letter, r > 0);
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
    QList<int> m_widths;
    bool m_narrowed = false; // the columns are narrower than S makes them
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
