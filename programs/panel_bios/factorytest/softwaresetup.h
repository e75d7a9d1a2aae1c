#ifndef SOFTWARESETUP_H
#define SOFTWARESETUP_H

#include <QPointer>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QSerialPort;
class QSpinBox;
class QStackedWidget;
class QTcpSocket;
class QTextEdit;

// The factory test window of the production line: sets the panel's model,
// type and clock (page 0), and tests its buzzer, backlight, display, RS-232
// ports and Ethernet ports by hand (page 1). Save writes the panel's
// identity and the names of its network ports; Close ends the program.
class SoftwareSetup : public QWidget
{
    Q_OBJECT

public:
    enum Page { IdentityPage = 0, TestPage = 1 };

    static constexpr int XrandrWaitMs = 30000;
    static constexpr int IfconfigWaitMs = 10000;
    static constexpr int ConnectWaitMs = 30000;

    // Runs the touch calibration first; the window is built once it ends.
    explicit SoftwareSetup(QWidget *parent = nullptr);
    ~SoftwareSetup() override;

    int currentPage() const;

private slots:
    void slotAccept();
    void slotReject();
    void slotAction(QAbstractButton *button);
    void slotTest();
    void slotBuzzerTest();
    void slotBuzzerTest2();
    void slotBuzzerTest3();
    void slotBrightnessTest(int index);
    void slotPixelTest();
    void slotCOM232Test();
    void slotCOMEcho();
    void slotEtherTest();
    void slotEtherEcho();

private:
    void buildIdentityPage();
    void buildTestPage();
    // The port number that the pressed port button carries in `property`.
    int pressedPort(const char *property) const;
    void writeModelFile();
    void writeInterfaceNames();

    QStackedWidget *pages;
    QComboBox *modelBox;
    QComboBox *typeBox;
    QComboBox *brightnessBox;
    QDateTimeEdit *clockEdit;
    QLineEdit *echoAddressEdit;
    QTextEdit *resultView;
    QSpinBox *frequencyBox;
    QSpinBox *durationBox;
    QString testPattern;
    QString lastMessage;
    QPointer<QTcpSocket> echoSocket;
    QPointer<QSerialPort> serialPort;
};

#endif // SOFTWARESETUP_H
