#pragma once

#include "print/PrintCanvas.h"

#include <QStringList>

// A page of a given size that keeps every call as a line of text ("rect 250 90 850 130", "text 262 100
// Дата", "pen 3", "page", ...). Its font metrics are simple and exact: a font of size p (points, or pixels
// where the font has a pixel size) is 10 * p units high, and every character half as wide as it is high.
class RecordingCanvas : public PrintCanvas {
public:
    RecordingCanvas(int width, int height) : m_width(width), m_height(height) {}

    QStringList calls;

    int pageWidth() const override { return m_width; }
    int pageHeight() const override { return m_height; }
    void beginDocument() override { calls << QStringLiteral("begin"); }
    void newPage() override { calls << QStringLiteral("page"); }
    void endDocument() override { calls << QStringLiteral("end"); }
    void setFont(const QFont& font) override {
        m_size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSize();
        m_italic = false;
        calls << QStringLiteral("font %1 %2").arg(font.family()).arg(m_size);
    }
    void setItalic(bool italic) override {
        m_italic = italic;
        calls << QStringLiteral("italic");
    }
    void setPenWidth(int width) override { calls << QStringLiteral("pen %1").arg(width); }
    void rectangle(int left, int top, int right, int bottom) override {
        calls << QStringLiteral("rect %1 %2 %3 %4").arg(left).arg(top).arg(right).arg(bottom);
    }
    void text(int x, int y, const QString& text) override {
        calls << QStringLiteral("text %1 %2 %3").arg(x).arg(y).arg(text) + (m_italic ? QStringLiteral(" /i") : "");
    }
    int textHeight(const QString&) override { return 10 * m_size; }
    int textWidth(const QString& text) override { return int(text.size()) * 5 * m_size; }

    // The calls of one kind ("text", "rect", ...), in order.
    QStringList only(const QString& kind) const {
        QStringList l;
        for (const QString& c : calls)
            if (c.startsWith(kind + QLatin1Char(' ')) || c == kind)
                l << c;
        return l;
    }

private:
    int m_width;
    int m_height;
    int m_size = 0;
    bool m_italic = false;
};
