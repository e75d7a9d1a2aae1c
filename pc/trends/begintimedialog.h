#ifndef BEGINTIMEDIALOG_H
#define BEGINTIMEDIALOG_H

#include <QDateTime>
#include <QDialog>
#include <QSize>

class QPushButton;
class QSpinBox;

// "Set Begin Time": year, month and day, hour, minute and second in spin
// boxes without arrows, with OK and Cancel, sized for the panel: 0.6 of
// its size (at most 800 × 480) and a font and boxes that grow with it.
class BeginTimeDialog : public QDialog
{
    Q_OBJECT

public:
    // `panel` is the panel's size as the operator sees it (turned panels
    // swapped); `trendFont` bounds the year box.
    BeginTimeDialog(const QSize &panel, const QFont &trendFont);

    // 2 on panels wider than 1499, width ÷ 500 above 499, else 1.
    static int scaleFor(int panelWidth);
    // The local time the boxes give, seconds 0; invalid for a day the
    // month lacks.
    QDateTime chosenTime() const;

    QSpinBox *yearBox() const { return m_year; }
    QSpinBox *monthBox() const { return m_month; }
    QSpinBox *dayBox() const { return m_day; }
    QSpinBox *hourBox() const { return m_hour; }
    QSpinBox *minuteBox() const { return m_minute; }
    QSpinBox *secondBox() const { return m_second; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    QSpinBox *m_year;
    QSpinBox *m_month;
    QSpinBox *m_day;
    QSpinBox *m_hour;
    QSpinBox *m_minute;
    QSpinBox *m_second;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

#endif // BEGINTIMEDIALOG_H
