#pragma once

#include "PrintCanvas.h"

#include <QFontMetrics>
#include <QPainter>

class QPagedPaintDevice;

// The canvas of a real printer or a PDF file (QPrinter, QPdfWriter), drawn with a QPainter.
class PainterCanvas : public PrintCanvas {
public:
    explicit PainterCanvas(QPagedPaintDevice& device);
    ~PainterCanvas() override;

    int pageWidth() const override;
    int pageHeight() const override;
    void beginDocument() override;
    void newPage() override;
    void endDocument() override;
    void setFont(const QFont& font) override;
    void setItalic(bool italic) override;
    void setPenWidth(int width) override;
    void rectangle(int left, int top, int right, int bottom) override;
    void text(int x, int y, const QString& text) override;
    int textHeight(const QString& text) override;
    int textWidth(const QString& text) override;

    // False when the printer could not be started or finished (the platform has said why).
    bool ok() const { return m_ok; }

private:
    QPagedPaintDevice& m_device;
    void useFont(const QFont& font);

    QPainter m_painter;
    // The font set last and its measures on the device.
    struct {
        QFont font;
        QFontMetrics on;
    } m_metrics;
    bool m_ok = true;
};
