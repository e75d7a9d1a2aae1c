#ifndef STATUSINFOPAGE_H
#define STATUSINFOPAGE_H

#include <QObject>
#include <QPair>

class BiosInterface;
class QLabel;
class QToolButton;

// The System Status page: what is installed and how the panel is known
// (application size, series and model, firmware, maker, both hardware
// addresses, BIOS version), with the button that starts a BIOS update.
// It changes nothing.
class StatusInfoPage : public QObject
{
    Q_OBJECT

public:
    // Row 3, "Copyright".
    static const char makerName[];

    StatusInfoPage(BiosInterface &window, QWidget *page);

    // Refreshes the application size, the firmware version and the
    // hardware addresses; false when the page holds no labels.
    bool loadSystemStatusSettings();
    // The "Update BIOS" button beside the BIOS version.
    QToolButton *updateBiosButton() const { return updateButton; }

private:
    QPair<QLabel *, QLabel *> createSystemStatusLabel(const QString &caption);
    QString hardwareAddressOf(const QString &port);
    QString applicationSize();

    BiosInterface &window;
    QWidget *page;
    QLabel *firmwareVersionLabel = nullptr;
    QToolButton *updateButton = nullptr;
};

#endif // STATUSINFOPAGE_H
