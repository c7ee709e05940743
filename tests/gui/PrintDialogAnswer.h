#pragma once

// Answers the print dialog a command is about to open, as a user would: a PDF file name typed into
// the dialog's "print to file" field (there are no printers here), then OK or Cancel.
#include "print/PrintCommand.h"

#include <QApplication>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTimer>

#include <memory>

namespace printtest {

// Whether a print dialog was shown since answer() was called.
struct DialogAnswer {
    bool shown = false;
};

inline std::shared_ptr<DialogAnswer> answer(TablePrintDialog* dialog, const QString& pdfFile, bool ok) {
    auto result = std::make_shared<DialogAnswer>();
    auto* timer = new QTimer(dialog);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, dialog, [dialog, timer, ok, result, pdfFile] {
        if (QApplication::activeModalWidget() != dialog)
            return;
        result->shown = true;
        timer->deleteLater();
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
            name->setText(pdfFile);
        ok ? dialog->accept() : dialog->reject();
    });
    timer->start();
    return result;
}

} // namespace printtest
