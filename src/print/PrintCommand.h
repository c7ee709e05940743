#pragma once

#include "PrintJobs.h"

#include <QPrintDialog>
#include <QPrinter>

#include <functional>

class QTableView;
class QWidget;
class UserDialogs;

namespace print_detail {
// Made before the dialog that works on it and destroyed after it.
struct PrinterHolder {
    QPrinter m_printer{QPrinter::HighResolution};
};
} // namespace print_detail

// A window's print dialog together with its printer; what the user chose stays for the next print.
class TablePrintDialog : private print_detail::PrinterHolder, public QPrintDialog {
public:
    explicit TablePrintDialog(QWidget* parent);
};

// The print command of a window: its PrintDialog1 (made when first needed), then the table on the
// chosen printer. Cancel prints nothing.
class PrintCommand {
public:
    PrintCommand(QWidget* window, UserDialogs& dialogs);

    // Shows the dialog; on OK prints the job that `job` makes then.
    void run(const std::function<PrintJob()>& job);
    TablePrintDialog* dialog();

private:
    QWidget* m_window;
    UserDialogs& m_dialogs;
    TablePrintDialog* m_dialog = nullptr;
};

// A grid as it is on the screen: header and cells of its model, column widths (0 when hidden), outer
// width and font.
PrintGrid PrintGridOf(const QTableView* view);
