#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class ReferenceListWindow;
class Session;
class UserDialogs;

// Adds a line to a reference book (PickTarget::AddLine) or changes the description of the selected one
// (PickTarget::ChangeLine). The chart's and the counterparty list's dialogs differ in their texts, in where an
// added line goes and in what is done to the list once the OK is through.
class ReferenceEntryDialog : public QDialog {
    Q_OBJECT
public:
    // Fills the fields for the current PickTarget and shows the dialog, not modally. The fields are
    // filled again when the dialog is already open, so that they always show what was asked for.
    void openFor(bool numberEnabled);
    void setNumber(const QString& number);
    void focusDescription();
    // Open, adding a line of this number.
    bool isAdding(const QString& number) const;
    // In front with the focus in the description, its fields as they are.
    void bringForward();

protected:
    struct Book {
        const char* objectName;
        QString caption;
        QString noNumberText;
        QString zeroText;
        QString noDescriptionText;
        QString addCaption;
        std::function<QString(const QString& typed)> existsText;
        std::function<QString(const QString& typed)> outOfRangeText;
        bool allowEquals; // in the description
        // Puts the added line into the list; returns its index.
        int (*addLine)(QStringList& list, const QString& line);
        // Run on the list after a successful OK; may be null.
        void (*finish)(QStringList& list);
    };

    // A child of its list window, so that it stays usable while that window is shown modally.
    ReferenceEntryDialog(Session& session, UserDialogs& dialogs, ReferenceListWindow& window, Book book);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();

    Session& m_session;
    UserDialogs& m_dialogs;
    ReferenceListWindow& m_window;
    const Book m_book;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* edPCount = nullptr;
    QLineEdit* edPComment = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
};
