#pragma once

#include <QFont>
#include <QString>

// What printing a table asks of a printer, and no more: the page, the documents and pages, and on the
// page a font, a pen, boxes and texts. Coordinates are the printer's device units, with (0, 0) at the top
// left of the printable page.
class PrintCanvas {
public:
    virtual ~PrintCanvas() = default;

    // The printable page.
    virtual int pageWidth() const = 0;
    virtual int pageHeight() const = 0;

    virtual void beginDocument() = 0;
    virtual void newPage() = 0;
    virtual void endDocument() = 0;

    // The font of a control (its face, size and style); the italic flag goes back to the font's own.
    virtual void setFont(const QFont& font) = 0;
    virtual void setItalic(bool italic) = 0;
    virtual void setPenWidth(int width) = 0;
    // A ruled box from its top-left to its bottom-right corner.
    virtual void rectangle(int left, int top, int right, int bottom) = 0;
    // The whole text, its top-left corner at the point; nothing is clipped.
    virtual void text(int x, int y, const QString& text) = 0;
    // In the current font.
    virtual int textHeight(const QString& text) = 0;
    virtual int textWidth(const QString& text) = 0;
};
