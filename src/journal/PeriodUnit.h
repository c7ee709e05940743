#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class Session;
class TfmCalendar;
class UserDialogs;

// The working and reporting periods. Shown not modal from the journal, modal (exec) from the report
// windows and period closing.
class TfmPeriod : public QDialog {
    Q_OBJECT
public:
    // Fills the four edits from the session's periods: the settings must have been read.
    TfmPeriod(Session& session, UserDialogs& dialogs, QWidget* parent = nullptr);

    void setCalendar(TfmCalendar* calendar) { m_calendar = calendar; }
    // Period closing keeps the start of the working period fixed while it shows the window.
    void setStartLocked(bool locked) { m_startLocked = locked; }

    // How the journal is read again after a change of the working period. The main window passes its
    // own, which lets go of the grid's rows first; by default the list is loaded directly.
    void setJournalLoader(std::function<void()> loader) { m_loader = std::move(loader); }

    QString statusText() const;
    // "период с dd.mm.yy по dd.mm.yy" of the session's reporting period.
    static QString periodText(const Session& session);

signals:
    // The reporting period was applied: every window's period label takes the text.
    void periodLabelChanged(const QString& text);
    // The journal grid is to be filled anew (after a reload when the working period changed).
    void journalChanged();
    void statusChanged(const QString& text);
    void helpRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BitBtn1Click();
    void pickInto(QLineEdit* edit, bool workPeriod);
    void setStatus(const QString& text);

    Session& m_session;
    UserDialogs& m_dialogs;
    TfmCalendar* m_calendar = nullptr;
    std::function<void()> m_loader;
    bool m_startLocked = false;
    bool m_workPeriodEdited = false;

    QLineEdit* m_startData;
    QLineEdit* m_endData;
    QLineEdit* m_showingStart;
    QLineEdit* m_showingEnd;
    QPushButton* m_sbStartData;
    QPushButton* m_sbEndData;
    QPushButton* m_sbShowingStart;
    QPushButton* m_sbShowingEnd;
    QPushButton* m_ok;
    QPushButton* m_exit;
    QStatusBar* m_statusBar;
    QLabel* m_statusPanel;
};
