#pragma once

#include "ledger/ReferenceLists.h"
#include "reference/PickTargets.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QLineEdit;
class QListWidget;
class QMenu;
class PrintCommand;
struct PrintJob;
class ReferenceEntryDialog;
class Session;
class TJournalList;
class TablePrintDialog;
class UserDialogs;

// A reference book as a list with a search field under it: the menus of its commands, the add and
// change dialog, deletion, and the picker that writes a chosen code into an edit of another window.
// The chart of accounts and the counterparty list are the two books; they differ in the list they
// show, its routines and texts, and in what the chart does on closing.
class ReferenceListWindow : public QMainWindow {
    Q_OBJECT
public:
    ~ReferenceListWindow() override;

    // Other windows register the edits that wait for a pick under their PickTarget values.
    PickTargets& pickTargets() { return m_targets; }

    // Shows the window, not modally, and brings it forward.
    void showList();
    // Shows the window in front, but the window that asked keeps the keyboard.
    void showBeside();

    // The selected line of the list (-1 when none); also -1 when the list box no longer matches the
    // list in memory.
    int selectedLine();
    void selectLine(int index);
    // Shows the list in memory again; call it after changing the Session's list elsewhere.
    void listChanged(); // leaves no line selected

    // PrintDialog1 of "печатать", made when first needed.
    TablePrintDialog* printDialog();
    // What "печатать" prints: the lines as the list shows them.
    PrintJob printJob() const;

    // For the dialog: the list in memory and the lookup of a number in it (also in lines read anew).
    QStringList& lines();
    int find(const QString& text) const;
    int find(const QStringList& list, const QString& text) const;
    // One add, change or deletion applied to the file as it is now (tarvel::UpdateListFile); the list in
    // memory takes the result, which the caller then shows. Failures and unread lines are told here.
    tarvel::ListUpdate update(const std::function<bool(QStringList&)>& apply);

    // The text before the first "=" with its blanks ("51 " for «51 = Касса»); empty without "=".
    static QString rawCodePart(const QString& line);

protected:
    struct Book {
        const char* objectName;
        QString caption;
        int width;
        const char* listName;
        const char* helpMenuName;
        QString inUsePrefix; // the delete refusal: prefix + raw code part + " задействован ..."
        QList<tarvel::PickTarget> pickValues; // the PickTarget values whose pick goes somewhere
        QStringList Session::*lines;
        QString (Session::*path)() const;
        bool (*load)(QStringList&, const QString&, QString*);
        void (*save)(const QStringList&, const QString&);
        int (*search)(const QStringList&, const QString&);
        int (*find)(const QStringList&, const QString&);
        bool (*inUse)(const TJournalList&, const QString&);
    };

    // Loads the book's file (FormCreate).
    ReferenceListWindow(Session& session, UserDialogs& dialogs, const Book& book, QWidget* parent);

    // The derived window makes its dialog and hands it over here.
    void setEntryDialog(ReferenceEntryDialog* dialog) { m_entry = dialog; }
    // Shows the window and selects the line of the number (none when there is no such line).
    void showLine(const QString& number);
    // Opens the add dialog with the number filled in and the focus in the description.
    void addLine(const QString& number);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    Session& m_session;
    UserDialogs& m_dialogs;

private:
    void FormShow();
    void edSearchChange(const QString& text);
    void lbDblClick();
    void mmAddClick();
    void mmEditClick();
    void mmDeleteClick();
    void ppmPrintClick();
    void fillList(int selectRow);
    void buildMenus(const char* helpMenuName);

    const Book m_book;
    PickTargets m_targets;
    ReferenceEntryDialog* m_entry = nullptr;
    QListWidget* m_list = nullptr;
    QLineEdit* edSearch = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* mmAdd = nullptr;
    QAction* mmEdit = nullptr;
    QAction* mmDelete = nullptr;
    QAction* mmPrint = nullptr;
    QAction* ppmPrint = nullptr;
    std::unique_ptr<PrintCommand> m_print;
    QString m_warning; // the last note of unread lines shown, not told again
};
