#include "PainterCanvas.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPen>

PainterCanvas::PainterCanvas(QPagedPaintDevice& device)
    : m_device(device), m_metrics{QFont(), QFontMetrics(QFont(), &device)} {}

PainterCanvas::~PainterCanvas() {
    if (m_painter.isActive())
        m_painter.end();
}

int PainterCanvas::pageWidth() const {
    return m_device.width();
}
int PainterCanvas::pageHeight() const {
    return m_device.height();
}

void PainterCanvas::beginDocument() {
    m_ok = m_painter.begin(&m_device);
    if (!m_ok)
        return;
    m_painter.setPen(QPen(Qt::black, 1));
    // Boxes are filled white: a text that runs on over the next box is cut there, as on the screen,
    // instead of running into that box's own text.
    m_painter.setBrush(Qt::white);
}

void PainterCanvas::newPage() {
    if (m_painter.isActive())
        m_ok = m_device.newPage() && m_ok;
}

void PainterCanvas::endDocument() {
    if (m_painter.isActive())
        m_ok = m_painter.end() && m_ok;
}

void PainterCanvas::setFont(const QFont& font) {
    // A font's point size is kept on paper; a pixel size is a screen's and becomes the points it
    // stands for there, so that text is as large as on the screen.
    QFont f = font;
    if (f.pixelSize() > 0)
        f.setPointSizeF(f.pixelSize() * 72.0 / 96.0);
    useFont(f);
}

void PainterCanvas::setItalic(bool italic) {
    QFont f = m_metrics.font;
    f.setItalic(italic);
    useFont(f);
}

void PainterCanvas::useFont(const QFont& font) {
    m_metrics.font = font;
    m_metrics.on = QFontMetrics(font, &m_device);
    if (m_painter.isActive())
        m_painter.setFont(font);
}

void PainterCanvas::setPenWidth(int width) {
    if (!m_painter.isActive())
        return;
    QPen pen = m_painter.pen();
    pen.setWidth(width);
    m_painter.setPen(pen);
}

void PainterCanvas::rectangle(int left, int top, int right, int bottom) {
    if (m_painter.isActive())
        m_painter.drawRect(QRectF(left, top, right - left, bottom - top));
}

void PainterCanvas::text(int x, int y, const QString& text) {
    if (m_painter.isActive())
        m_painter.drawText(QPoint(x, y + m_metrics.on.ascent()), text);
}

int PainterCanvas::textHeight(const QString&) {
    return m_metrics.on.height();
}

int PainterCanvas::textWidth(const QString& text) {
    return m_metrics.on.horizontalAdvance(text);
}
