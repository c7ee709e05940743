#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks, before a closing, for the document on which it rests. Shown modally; the edit keeps its text
// from one closing to the next.
class TfmClosedPeriodNumDoc : public QDialog {
    Q_OBJECT
public:
    explicit TfmClosedPeriodNumDoc(QWidget* parent = nullptr);

    // The text of the edit when OK was last pressed; kept for the whole run (empty at start).
    const QString& ClosingDocNumber() const { return m_closingDocNumber; }

private:
    void bbOKClick();

    QString m_closingDocNumber;
    QLabel* Label1;
    QLineEdit* edNumDoc;
    QPushButton* bbOK;
    QPushButton* bbExit;
};
