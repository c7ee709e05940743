#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QComboBox;
class QPushButton;
class QSpinBox;
class Session;

// The date picker of the posting and period windows. It keeps its date from one use to the next and
// is never set from the field that asks.
class TfmCalendar : public QDialog {
    Q_OBJECT
public:
    explicit TfmCalendar(Session& session, QWidget* parent = nullptr);

    // Shows the calendar modally; true when it was closed with OK, the chosen day then being date().
    bool pick();
    QDate date() const { return m_date; }
    void setDate(const QDate& date);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cbMonthesChange(int index);
    void SpinEdit1Change(int year);
    void Calendar1Change();
    void bbAbortClick();
    void showDate();

    QDate m_date;
    QDate m_kept;
    bool m_updating = false;

    QComboBox* m_months;
    QSpinBox* m_year;
    QCalendarWidget* m_calendar;
    QPushButton* m_ok;
    QPushButton* m_abort;
};
