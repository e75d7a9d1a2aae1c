#include "miscsettingspage.h"

#include "biosinterface.h"
#include "clock.h"
#include "displaysettings.h"
#include "widgets/radiobutton.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

enum Choice { First = 0, Second = 1 };

const char mouseKey[] = "app.mouse";
const char buzzerKey[] = "app.buzzer";
const char orientationKey[] = "app.orientation";
const char screenSavingKey[] = "app.screensaving";
const char brightnessKey[] = "bios.brightness";

} // namespace

MiscSettingsPage::MiscSettingsPage(BiosInterface &window, QWidget *page)
    : QObject(page)
    , window(window)
{
    auto *grid = new QGridLayout;
    grid->setSpacing(40);
    mouse = addChoiceRow(grid, 0, tr("Mouse : "), tr("Enable"), tr("Disable"), QStringLiteral("mouse"));
    orientation = addChoiceRow(grid, 1, tr("Display Orientation : "), tr("Landscape"), tr("Portrait"),
                               QStringLiteral("orientation"));
    buzzer = addChoiceRow(grid, 2, tr("Buzzer : "), tr("Enable"), tr("Disable"), QStringLiteral("buzzer"));

    screenSaving = new QComboBox;
    screenSaving->setObjectName(QStringLiteral("screen_saving_comboBox"));
    screenSaving->addItem(tr("Close"), 0);
    for (int minutes : {5, 10, 20, 30, 60})
        screenSaving->addItem(tr("%1 Mins").arg(minutes), minutes);
    addRow(grid, 3, tr("Screen Saving : "), screenSaving);

    brightness = new QComboBox;
    brightness->setObjectName(QStringLiteral("brightness_comboBox"));
    brightness->addItem(tr("Full Light"), QStringLiteral("1"));
    // Down to 0, which blanks the picture.
    for (int percent = 90; percent >= 0; percent -= 10)
        brightness->addItem(tr("%1%").arg(percent), QString::number(percent / 100.0));
    addRow(grid, 4, tr("Back Light Brightness : "), brightness);

    clock = new QDateTimeEdit(Clock::instance()->currentDateTime());
    clock->setObjectName(QStringLiteral("time_dateTimeEdit"));
    // The page sets the row with signals blocked: a change it signals is the operator's.
    connect(clock, &QDateTimeEdit::dateTimeChanged, this, [this] { m_timeEdited = true; });
    addRow(grid, 5, tr("Time : "), clock);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(19, 19, 19, 19);
    body->addLayout(grid);
    body->addStretch();
    window.setPageLayout(window.createTitleBar(tr("Miscellaneous"), true, true), body, page);
}

QButtonGroup *MiscSettingsPage::addChoiceRow(QGridLayout *grid, int row, const QString &label, const QString &first,
                                             const QString &second, const QString &name)
{
    auto *group = new QButtonGroup(this);
    auto *firstButton = new RadioButton(first);
    auto *secondButton = new RadioButton(second);
    firstButton->setObjectName(name + QStringLiteral("_first_radioButton"));
    secondButton->setObjectName(name + QStringLiteral("_second_radioButton"));
    group->addButton(firstButton, First);
    group->addButton(secondButton, Second);
    firstButton->setChecked(true);
    addRow(grid, row, label, nullptr);
    grid->addWidget(firstButton, row, 1);
    grid->addWidget(secondButton, row, 2);
    return group;
}

void MiscSettingsPage::addRow(QGridLayout *grid, int row, const QString &label, QWidget *control)
{
    auto *caption = new QLabel(label);
    window.setWidgetWithStyle(caption);
    grid->addWidget(caption, row, 0, Qt::AlignRight);
    if (control)
        grid->addWidget(control, row, 1, 1, 2, Qt::AlignLeft);
}

bool MiscSettingsPage::loadMiscSettings()
{
    const QMap<QString, QString> &settings = window.editableSettings();
    mouse->button(settings.value(mouseKey).isEmpty() ? Second : First)->setChecked(true);
    buzzer->button(settings.value(buzzerKey).isEmpty() ? Second : First)->setChecked(true);
    const bool portrait = settings.value(orientationKey).simplified().toLower() == QLatin1String("vertical");
    orientation->button(portrait ? Second : First)->setChecked(true);

    // A value that no entry offers leaves the choice as it was.
    const QString minutes = settings.value(screenSavingKey);
    const int minutesAt = minutes.isEmpty() ? 0 : screenSaving->findData(minutes.toInt());
    if (minutesAt >= 0)
        screenSaving->setCurrentIndex(minutesAt);
    const QString level = settings.value(brightnessKey);
    const int levelAt = level.isEmpty() ? 0 : brightness->findData(level);
    if (levelAt >= 0)
        brightness->setCurrentIndex(levelAt);

    {
        const QSignalBlocker programmatic(clock);
        clock->setDateTime(Clock::instance()->currentDateTime());
    }
    m_timeEdited = false;
    window.startClock();
    return true;
}

void MiscSettingsPage::advanceClock()
{
    const QSignalBlocker programmatic(clock);
    clock->setDateTime(clock->dateTime().addSecs(1));
}

bool MiscSettingsPage::saveMiscSettings()
{
    QMap<QString, QString> &settings = window.editableSettings();
    if (mouse->checkedId() == Second)
        settings.remove(mouseKey);
    else
        settings.insert(mouseKey, QStringLiteral("1"));
    if (buzzer->checkedId() == Second)
        settings.remove(buzzerKey);
    else
        settings.insert(buzzerKey, QStringLiteral("1"));
    settings.insert(orientationKey,
                    orientation->checkedId() == First ? QStringLiteral("horizontal") : QStringLiteral("vertical"));
    const int minutes = screenSaving->currentData().toInt();
    if (minutes != 0)
        settings.insert(screenSavingKey, QString::number(minutes));
    else
        settings.remove(screenSavingKey);
    const QString level = brightness->currentData().toString();
    if (!level.isEmpty())
        settings.insert(brightnessKey, level);
    else
        settings.remove(brightnessKey);

    window.writeINI();
    window.setScreenSaving();
    window.setScreenOrientation();
    window.setBackLighting();
    // An untouched clock row is no reason to set the clocks, which it
    // would only move by the time the page was open.
    if (m_timeEdited)
        DisplaySettings::setSystemTime(clock->dateTime());
    return true;
}
