#ifndef MISCSETTINGSPAGE_H
#define MISCSETTINGSPAGE_H

#include <QObject>

class BiosInterface;
class QButtonGroup;
class QComboBox;
class QDateTimeEdit;
class QGridLayout;

// The Miscellaneous page: mouse pointer, display orientation, buzzer,
// screen saver delay, brightness and the clock. The clock row runs on
// while the page is open; the clocks are set only when the operator
// changed it.
class MiscSettingsPage : public QObject
{
    Q_OBJECT

public:
    MiscSettingsPage(BiosInterface &window, QWidget *page);

    bool loadMiscSettings();
    bool saveMiscSettings();
    // Moves the clock row on by one second.
    void advanceClock();
    bool timeEdited() const { return m_timeEdited; }

private:
    // A row of two exclusive choices, ids 0 and 1, the first checked.
    QButtonGroup *addChoiceRow(QGridLayout *grid, int row, const QString &label, const QString &first,
                               const QString &second, const QString &name);
    void addRow(QGridLayout *grid, int row, const QString &label, QWidget *control);

    BiosInterface &window;
    QButtonGroup *mouse = nullptr;
    QButtonGroup *orientation = nullptr;
    QButtonGroup *buzzer = nullptr;
    QComboBox *screenSaving = nullptr;
    QComboBox *brightness = nullptr;
    QDateTimeEdit *clock = nullptr;
    bool m_timeEdited = false;
};

#endif // MISCSETTINGSPAGE_H
