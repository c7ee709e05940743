/*
 * Makes the OK and exit buttons as children of the given parent, which must not be null, and lays
 * them out in a row.
 */
#include "DialogButtons.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>

OkExitButtons makeOkExitButtons(QWidget* parent, const char* okName, const char* exitName) {
    const auto button = [parent](const char* name, const QString& text, QStyle::StandardPixmap icon) {
        auto* b = new QPushButton(text, parent);
        b->setObjectName(QLatin1String(name));
        if (parent->style()->styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons, nullptr, parent))
            b->setIcon(parent->style()->standardIcon(icon, nullptr, parent));
        return b;
    };
    const OkExitButtons out{button(okName, QStringLiteral("OK"), QStyle::SP_DialogOkButton),
                            button(exitName, QStringLiteral("Выход"), QStyle::SP_DialogCloseButton)};
    out.ok->setDefault(true);
    // Measured after text and icon are set, since both count towards the size hint.
    const int width = qMax(out.ok->sizeHint().width(), out.exit->sizeHint().width());
    out.ok->setMinimumWidth(width);
    out.exit->setMinimumWidth(width);
    return out;
}

QHBoxLayout* okExitRow(QPushButton* ok, QPushButton* exit, bool centred) {
    // Created without a parent, so the caller must add it to a layout or window, which then owns
    // it.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(exit);
    // One stretch on the left pushes the buttons right; a second shares the spare room equally and
    // centres them.
    if (centred)
        row->addStretch(1);
    return row;
}
