#ifndef BEGINTIMEDIALOG_H
#define BEGINTIMEDIALOG_H

#include <QDateTime>
#include <QDialog>
#include <QSize>

#include <memory>

class QFrame;
class QLayout;
class QPushButton;
class QSpinBox;

// "Set Begin Time": year, month and day, hour, minute and second in spin
// boxes, with OK and Cancel. Each trend has its form: the XY trend's is
// sized for the panel (0.6 of its size, at most 800 × 480, with a font and
// boxes that grow with it) and its boxes have no arrows; the group trend's
// keeps the arrows and fixed sizes.
class BeginTimeDialog : public QDialog
{
    Q_OBJECT

public:
    // `panel` is the panel's size as the operator sees it (turned panels
    // swapped); `trendFont` bounds the year box.
    static std::unique_ptr<BeginTimeDialog> xyTrendForm(const QSize &panel, const QFont &trendFont);
    static std::unique_ptr<BeginTimeDialog> groupTrendForm(const QFont &trendFont);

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
    // What tells the forms apart.
    struct Form
    {
        // The trend whose translations the texts take.
        const char *context;
        const char *secondLabel;
        int initialYear;
        bool arrows;
        int boxHeight;
        int yearMinimumWidth;
    };

    BeginTimeDialog(const Form &form, const QFont &trendFont);

    QString text(const char *source) const;
    QFrame *newRow();
    QSpinBox *addBox(QFrame *row, const char *label, int minimum, int maximum, int value);
    QPushButton *addButton(QLayout *row, const char *label);

    Form m_form;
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
