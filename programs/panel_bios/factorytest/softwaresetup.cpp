/*
 * Builds a window of two stacked pages and a column of buttons, and does its work on the system
 * through commands. Save goes through the start-up script, the model, the clock and the network
 * rules in that order. A port test begins with a press, which opens the device and keeps the sent
 * text in lastMessage; the echo slots then gather the input in resultView and compare the two. The
 * serial port and the socket are held one at a time in guarded pointers, and letGo() ends a test
 * by clearing its pointer.
 */
#include "softwaresetup.h"

#include "biosfolder.h"
#include "clock.h"
#include "commandrunner.h"
#include "factorytest/colorblending.h"
#include "factorytest/echotest.h"
#include "factorytest/interfacenames.h"
#include "factorytest/kpixeltestwidget.h"
#include "machinechanges.h"
#include "pages/displaysettings.h"
#include "rootfolder.h"
#include "setupcommand.h"
#include "versionfiles.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDebug>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScrollArea>
#include <QSerialPort>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTcpSocket>
#include <QTextEdit>
#include <QVBoxLayout>

#include <sys/ioctl.h>

namespace {

const int windowWidth = 800;
const int windowHeight = 600;
const int windowPointSize = 15;
const int colourStripHeight = 100;
const qint32 serialBaudRate = 115200;

// A page of `pages`: a scroll area whose viewport holds the rows.
QVBoxLayout *addScrollPage(QStackedWidget *pages)
{
    auto *page = new QScrollArea;
    pages->addWidget(page);
    return new QVBoxLayout(page->viewport());
}

QHBoxLayout *addRow(QVBoxLayout *page, const QString &label, const QList<QWidget *> &controls)
{
    // The label and the controls have no parent yet; addLayout() below puts them under the page's
    // widget, which then owns them.
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(label));
    for (QWidget *control : controls)
        row->addWidget(control);
    page->addLayout(row);
    return row;
}

QComboBox *comboBox(const QString &name, const QStringList &items)
{
    auto *box = new QComboBox;
    box->setObjectName(name);
    box->addItems(items);
    return box;
}

QSpinBox *spinBox(const QString &name, int minimum, int maximum, const QString &suffix)
{
    auto *box = new QSpinBox;
    box->setObjectName(name);
    box->setRange(minimum, maximum);
    box->setSuffix(suffix);
    return box;
}

// Whether the panel's system files (the X start-up script, the names of
// the network ports) may change: only as the panel's own firmware, like
// its network and clocks. Anywhere else the change is only told.
bool maySetSystemFiles(const QString &change)
{
    // On false the caller must leave out the step that it has described in `change`.
    if (MachineChanges::allowed())
        return true;
    MachineChanges::simulate(change);
    return false;
}

// Bytes that reached the port but that it has not taken in yet.
bool hasUnreadInput(const QSerialPort *port)
{
    int waiting = 0;
    // FIONREAD counts the bytes waiting in the kernel, which bytesAvailable() of the port does not
    // include. A failed call counts as nothing waiting.
    return ::ioctl(port->handle(), FIONREAD, &waiting) == 0 && waiting > 0;
}

// Closes the port or socket of a test, so that it tells `window` nothing
// more, and deletes it once the signal being handled, maybe its own, has
// returned.
template <typename Device>
void letGo(QPointer<Device> &device, QObject *window)
{
    // The pointer is null before the first test, after a finished one, and when the device has
    // been deleted elsewhere.
    if (!device)
        return;
    QObject::disconnect(device, nullptr, window, nullptr);
    device->close();
    device->deleteLater();
    // Cleared at once, although the object lives on until the event loop deletes it: an echo slot
    // still in the queue then sees null and returns.
    device = nullptr;
}

void startBeep(const QString &frequency, const QString &length)
{
    // With "2900" and "1000" the command is: beep -f 2900 -l 1000.
    CommandRunner::instance()->startDetached(QStringLiteral("beep"),
                                             {QStringLiteral("-f"), frequency, QStringLiteral("-l"), length});
}

} // namespace

SoftwareSetup::SoftwareSetup(QWidget *parent)
    : QWidget(parent)
{
    // The operator calibrates the touch screen before the window exists.
    runSetupCommand(QStringLiteral("sleep 2"), {}, -1);
    runSetupCommand(QStringLiteral("xCal"), {}, -1);

    setFixedSize(windowWidth, windowHeight);
    QFont windowFont = font();
    windowFont.setPointSize(windowPointSize);
    setFont(windowFont);
    testPattern = EchoTest::testPattern();

    pages = new QStackedWidget;
    // The build order gives the pages their indexes and must match the enum Page: identity 0, test
    // 1.
    buildIdentityPage();
    buildTestPage();
    pages->setCurrentIndex(IdentityPage);

    auto *buttons = new QDialogButtonBox(Qt::Vertical);
    buttons->addButton(QDialogButtonBox::Close);
    buttons->addButton(tr("Save"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("Test"), QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &SoftwareSetup::slotAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SoftwareSetup::slotReject);
    // An ActionRole button has no signal of its own in the box, so Test is recognised through
    // clicked(). That signal also comes for Save and Close, which slotAction() passes over.
    connect(buttons, &QDialogButtonBox::clicked, this, &SoftwareSetup::slotAction);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(pages);
    layout->addWidget(buttons);
}

SoftwareSetup::~SoftwareSetup() = default;

int SoftwareSetup::currentPage() const
{
    return pages->currentIndex();
}

void SoftwareSetup::buildIdentityPage()
{
    QVBoxLayout *page = addScrollPage(pages);
    modelBox = comboBox(QStringLiteral("modelBox"), {"M30", "M34", "M37", "M34C", "M37C"});
    typeBox = comboBox(QStringLiteral("typeBox"), {"HMI", "Panel PC"});
    // Filled once, when the page is built; Save later sets the time that the editor shows by then.
    clockEdit = new QDateTimeEdit(Clock::instance()->currentDateTime());
    clockEdit->setObjectName(QStringLiteral("clockEdit"));
    addRow(page, tr("Model:"), {modelBox});
    addRow(page, tr("Type:"), {typeBox});
    addRow(page, tr("Time:"), {clockEdit});
}

void SoftwareSetup::buildTestPage()
{
    QVBoxLayout *page = addScrollPage(pages);
    // Makes a button for a slot without arguments. Slots that serve several buttons find the
    // pressed one through sender(), so they depend on being called by the button's signal.
    const auto button = [this](const QString &text, void (SoftwareSetup::*slot)()) {
        auto *pushButton = new QPushButton(text);
        connect(pushButton, &QPushButton::clicked, this, slot);
        return pushButton;
    };

    addRow(page, tr("Buzzer:"), {button(tr("Beep"), &SoftwareSetup::slotBuzzerTest)});
    frequencyBox = spinBox(QStringLiteral("frequencyBox"), 100, 20000, QStringLiteral(" KHz"));
    durationBox = spinBox(QStringLiteral("durationBox"), 30, 5000, QStringLiteral(" ms"));
    addRow(page, tr("Buzzer:"), {frequencyBox, durationBox, button(tr("Beep"), &SoftwareSetup::slotBuzzerTest2)});
    // These labels are data as well: slotBuzzerTest3() cuts the frequency and the length out of
    // them, so they stay untranslated and must keep the form "Beep f:2900 t:1000".
    addRow(page, tr("Buzzer:"),
           {button(QStringLiteral("Beep f:2900 t:1000"), &SoftwareSetup::slotBuzzerTest3),
            button(QStringLiteral("Beep f:2700 t:100"), &SoftwareSetup::slotBuzzerTest3),
            button(QStringLiteral("Beep f:2900 t:100"), &SoftwareSetup::slotBuzzerTest3)});

    brightnessBox = comboBox(QStringLiteral("brightnessBox"), {"10%", "20%", "40%", "60%", "80%", "100%"});
    // Connected once filled, so that filling it tests nothing.
    connect(brightnessBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SoftwareSetup::slotBrightnessTest);
    addRow(page, tr("Brightness:"), {brightnessBox});

    page->addWidget(new QLabel(tr("Color Test")));
    auto *colours = new ColorBlending;
    colours->setMinimumHeight(colourStripHeight);
    page->addWidget(colours);
    page->addWidget(button(tr("Pixel Test"), &SoftwareSetup::slotPixelTest));

    QList<QWidget *> comButtons;
    for (int port = 1; port <= 3; ++port) {
        QPushButton *com = button(QStringLiteral("COM%1 RS232").arg(port), &SoftwareSetup::slotCOM232Test);
        // COM1 to COM3 carry "1-232" to "3-232"; pressedPort() reads the number before the hyphen.
        com->setProperty("comtest", QStringLiteral("%1-232").arg(port));
        comButtons << com;
    }
    addRow(page, tr("COM Port test:"), comButtons);

    QList<QWidget *> etherButtons;
    for (int port = 1; port <= 2; ++port) {
        // The label counts from 0 and the property from 1: Eth0 carries "1-ether", and that 1 goes
        // into the test message.
        QPushButton *eth = button(QStringLiteral("Eth%1").arg(port - 1), &SoftwareSetup::slotEtherTest);
        eth->setProperty("ethtest", QStringLiteral("%1-ether").arg(port));
        etherButtons << eth;
    }
    addRow(page, tr("Ether Port test:"), etherButtons);

    echoAddressEdit = new QLineEdit(QStringLiteral("192.168.0.30:33"));
    echoAddressEdit->setObjectName(QStringLiteral("echoAddressEdit"));
    page->addWidget(echoAddressEdit);
    resultView = new QTextEdit;
    resultView->setObjectName(QStringLiteral("resultView"));
    page->addWidget(resultView);
}

int SoftwareSetup::pressedPort(const char *property) const
{
    const QObject *button = sender();
    // "2-232" splits into "2" and "232" and gives 2. Without a sender, or with a property that is
    // missing or does not start with a number, the result is 0, which no port button carries.
    return button ? button->property(property).toString().split(QLatin1Char('-')).value(0).toInt() : 0;
}

void SoftwareSetup::slotAccept()
{
    if (typeBox->currentText() != QLatin1String("HMI")) {
        // Without its leading dot the script is no longer the .xinitrc that startx looks for. The
        // result of the move is not looked at, so the steps below run in either case.
        const QStringList move{RootFolder::path(QStringLiteral("/root/.xinitrc")),
                               RootFolder::path(QStringLiteral("/root/xinitrc"))};
        if (maySetSystemFiles(MachineChanges::commandText(QStringLiteral("mv"), move)))
            runSetupCommand(QStringLiteral("mv"), move, -1);
    }
    writeModelFile();
    DisplaySettings::setSystemTime(clockEdit->dateTime());
    writeInterfaceNames();
}

void SoftwareSetup::writeModelFile()
{
    const QString file = BiosFolder::file(QStringLiteral("model"));
    runSetupCommand(QStringLiteral("rm"), {file}, -1);
    // A failure is logged and no more; slotAccept() still goes on to the clock and the interface
    // names.
    if (!setCurrentRuntimeModel(modelBox->currentText()))
        qWarning() << Q_FUNC_INFO << "Write model file:" << file << "Error";
}

void SoftwareSetup::writeInterfaceNames()
{
    // Asked before the rules file is touched, so that without a listing the present rules stay in
    // place.
    const std::optional<QString> listing = querySetupCommand(QStringLiteral("ifconfig"), {}, IfconfigWaitMs);
    if (!listing) {
        qWarning() << Q_FUNC_INFO << "ifconfig did not finish: the interface names stay as they are";
        return;
    }
    const QString file = RootFolder::path(InterfaceNames::rulesFile());
    if (!maySetSystemFiles(QStringLiteral("write ") + file))
        return;
    runSetupCommand(QStringLiteral("rm"), {file}, -1);
    const QByteArray rules = InterfaceNames::rules(InterfaceNames::hardwareAddresses(*listing)).toLatin1();
    QSaveFile out(file);
    // The chain stops at the first failure. QSaveFile puts the new file in place only at commit(),
    // so a short write never leaves half a rules file there. A listing without "HWaddr" gives an
    // empty text: 0 bytes written equal the size 0, and an empty file is committed.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text) || out.write(rules) != rules.size() || !out.commit())
        qWarning() << Q_FUNC_INFO << "Write interface names:" << file << "Error";
}

void SoftwareSetup::slotReject()
{
    // Leaves the event loop with the exit code 0; what was entered since the last Save is dropped.
    QCoreApplication::exit(0);
}

void SoftwareSetup::slotAction(QAbstractButton *button)
{
    if (button->text() == QLatin1String("Test"))
        slotTest();
}

void SoftwareSetup::slotTest()
{
    pages->setCurrentIndex(TestPage);
    activateWindow();
}

void SoftwareSetup::slotBuzzerTest()
{
    runSetupCommand(QStringLiteral("beep"), {}, -1);
}

void SoftwareSetup::slotBuzzerTest2()
{
    // value() leaves out the suffix of the box, so beep gets bare numbers.
    startBeep(QString::number(frequencyBox->value()), QString::number(durationBox->value()));
}

void SoftwareSetup::slotBuzzerTest3()
{
    const auto *button = qobject_cast<QAbstractButton *>(sender());
    if (!button)
        return;
    // "Beep f:2900 t:1000": the frequency and the length behind "Beep f:".
    const QStringList pieces = button->text().mid(7).split(QRegularExpression(QStringLiteral("[: ]")));
    // After the 7 characters of "Beep f:" the rest "2900 t:1000" splits into "2900", "t" and
    // "1000"; piece 1 is the letter and is passed over.
    startBeep(pieces.value(0), pieces.value(2));
}

void SoftwareSetup::slotBrightnessTest(int index)
{
    // Asked anew at each change, since the command below needs the name of the output to act on.
    const QString output =
        DisplaySettings::connectedOutput(runSetupCommand(QStringLiteral("xrandr -q"), {}, XrandrWaitMs).first);
    // "40%" is the factor 0.4, "10%" 0.1 as its label says.
    QString percent = brightnessBox->itemText(index);
    percent.chop(1);
    // The shortest form that reads back as the same number: 40 gives "0.4" and 100 gives "1".
    const QString factor = QString::number(percent.toInt() / 100.0, 'g', QLocale::FloatingPointShortest);
    runSetupCommand(QStringLiteral("xrandr"),
                    {QStringLiteral("--output"), output, QStringLiteral("--brightness"), factor}, -1);
}

void SoftwareSetup::slotPixelTest()
{
    (new KPixelTestWidget)->run();
}

void SoftwareSetup::slotCOM232Test()
{
    // The buttons count from 1 and the device names from 0: COM1 is /dev/ttyS0, COM3 is
    // /dev/ttyS2.
    const QString device = QStringLiteral("/dev/ttyS%1").arg(pressedPort("comtest") - 1);
    // Ends a test that is still waiting for its echo. QSerialPort opens a device exclusively, so
    // the old port must be closed before the same one can be opened again.
    letGo(serialPort, this);
    serialPort = new QSerialPort(RootFolder::path(device), this);
    serialPort->setBaudRate(serialBaudRate);
    serialPort->setFlowControl(QSerialPort::SoftwareControl);
    serialPort->setParity(QSerialPort::NoParity);
    serialPort->setDataBits(QSerialPort::Data8);
    serialPort->setStopBits(QSerialPort::OneStop);
    const bool open = serialPort->open(QIODevice::ReadWrite);
    qDebug() << Q_FUNC_INFO << device << open;

    connect(serialPort, &QSerialPort::readyRead, this, &SoftwareSetup::slotCOMEcho);
    resultView->clear();
    // For COM1 the text begins "10:/dev/ttyS0:", as the device name has 10 characters, and is 76
    // characters long with the pattern. It uses the name without the root folder, so the message
    // is the same under any root.
    lastMessage = EchoTest::message(QString::number(device.size()), device, testPattern);
    if (open) {
        const qint64 written = serialPort->write(lastMessage.toLatin1());
        // Starts sending at once instead of when the event loop next runs.
        serialPort->flush();
        qDebug() << Q_FUNC_INFO << written;
    }
}

void SoftwareSetup::slotCOMEcho()
{
    // A call queued below can arrive after letGo() has cleared the pointer.
    if (!serialPort)
        return;
    // The pieces of one echo join into one line.
    resultView->setPlainText(resultView->toPlainText() + EchoTest::readChunk(serialPort));
    // The rest of the echo has this long to arrive.
    runSetupCommand(QStringLiteral("sleep 0.2"), {}, -1);
    if (serialPort->bytesAvailable() > 0) {
        // Taken in already: no new readyRead() announces it.
        QMetaObject::invokeMethod(this, &SoftwareSetup::slotCOMEcho, Qt::QueuedConnection);
        return;
    }
    // Bytes still in the kernel will raise a new readyRead(), which calls this slot again, so the
    // verdict waits for them.
    if (hasUnreadInput(serialPort))
        return;
    // The comparison is worked out before the call appends its lines, so it sees the echo alone.
    EchoTest::appendVerdict(resultView, resultView->toPlainText() == lastMessage);
    letGo(serialPort, this);
}

void SoftwareSetup::slotEtherTest()
{
    const int port = pressedPort("ethtest");
    letGo(echoSocket, this);
    const EchoTest::Address address = EchoTest::parseAddress(echoAddressEdit->text());
    if (address.fault.isEmpty()) {
        echoSocket = new QTcpSocket(this);
        connect(echoSocket, &QTcpSocket::readyRead, this, &SoftwareSetup::slotEtherEcho);
        echoSocket->connectToHost(address.host, address.port, QIODevice::ReadWrite);
        // Blocks the window for up to 30 seconds. The outcome is read from state() further down,
        // so the return value is not needed.
        echoSocket->waitForConnected(ConnectWaitMs);
    }

    resultView->clear();
    // For Eth0 the text begins "5:1:", with the number the button carries and not the one on its
    // label.
    lastMessage = EchoTest::message(QStringLiteral("5"), QString::number(port), testPattern);
    // Must be tested before the state: after a fault no socket was made and echoSocket is null.
    if (!address.fault.isEmpty()) {
        resultView->append(address.fault);
        EchoTest::appendVerdict(resultView, false);
    } else if (echoSocket->state() == QAbstractSocket::ConnectedState) {
        echoSocket->write(lastMessage.toLatin1());
    }
}

void SoftwareSetup::slotEtherEcho()
{
    if (!echoSocket)
        return;
    // Each piece of the echo is a line of its own, so an echo in pieces fails.
    resultView->append(EchoTest::readChunk(echoSocket));
    // Unlike slotCOMEcho() this does not pause for more: the verdict falls as soon as the socket's
    // buffer is empty.
    if (echoSocket->bytesAvailable() > 0) {
        QMetaObject::invokeMethod(this, &SoftwareSetup::slotEtherEcho, Qt::QueuedConnection);
        return;
    }
    // The first append() to a cleared view adds no line break, so an echo that came in one piece
    // equals lastMessage.
    EchoTest::appendVerdict(resultView, resultView->toPlainText() == lastMessage);
    letGo(echoSocket, this);
}
