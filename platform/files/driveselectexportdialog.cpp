/*
 * Builds the export dialog and runs it until the operator answers. The device list comes from
 * DriveList and is filled again when KDevice reports a mount change. The OK and Cancel slots
 * record the answer in m_resultCode, which starts at -1, and then close the dialog. zqexec()
 * depends on that field in both of its modes: it returns it after a plain exec(), or polls it
 * while it pumps events for a dialog placed in the running screen.
 */
#include "driveselectexportdialog.h"

#include "drivelist.h"
#include "kdevice.h"
#include "khost.h"
#include "messageboxhook.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DriveSelectExportDialog::DriveSelectExportDialog(QWidget *parent)
    : QDialog(parent)
    , m_devices(new QComboBox(this))
    , m_pathLabel(new QLabel(tr("Path : "), this))
    , m_path(new QLabel(QStringLiteral("TextLabel"), this))
    , m_fileLabel(new QLabel(tr("File Name : "), this))
    , m_fileName(new QLineEdit(QStringLiteral("ExportData"), this))
    , m_fileExtLabel(new QLabel(QStringLiteral(".txt"), this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("DriveSelectDialog"));
    setWindowTitle(tr("Select Drive"));
    setWindowModality(Qt::WindowModal);
    resize(448, 177);
    setMinimumSize(235, 72);
    setMaximumSize(500, 200);
    setFont(QFont(QStringLiteral("unifont")));
    m_devices->setObjectName(QStringLiteral("comboBoxDevice"));
    m_devices->setMinimumWidth(100);
    m_devices->setFont(QFont(QStringLiteral("DejaVu Sans"), 16));
    m_pathLabel->setObjectName(QStringLiteral("pathLabel"));
    m_path->setObjectName(QStringLiteral("path"));
    m_path->setFont(QFont(QStringLiteral("unifont"), 11));
    m_path->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_path->setWordWrap(true);
    m_fileLabel->setObjectName(QStringLiteral("fileLabel"));
    m_fileName->setObjectName(QStringLiteral("lineEditFileName"));
    m_fileExtLabel->setObjectName(QStringLiteral("fileExtLabel"));
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    m_buttons->setMaximumSize(300, 40);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Please select a storage device to export data : "), this));
    layout->addWidget(m_devices);
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(m_pathLabel);
    pathRow->addWidget(m_path, 1);
    layout->addLayout(pathRow);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_fileLabel);
    fileRow->addWidget(m_fileName);
    fileRow->addWidget(m_fileExtLabel);
    layout->addLayout(fileRow);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(m_buttons);
    layout->addLayout(buttonRow, 1);

    refreshDevice();
    connect(m_buttons, &QDialogButtonBox::accepted, this, &DriveSelectExportDialog::myaccept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &DriveSelectExportDialog::myreject);
    // Changing the window flags hides a visible widget, so this belongs here, before the dialog is
    // first shown.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

    // One filter serves the four widgets. It is a child of the dialog and so lives as long as they
    // do.
    auto *beep = new PressBeepFilter(this);
    QPushButton *ok = m_buttons->button(QDialogButtonBox::Ok);
    QPushButton *cancel = m_buttons->button(QDialogButtonBox::Cancel);
    // The casts give the list one element type, which the braces need for deduction.
    for (QWidget *widget : {static_cast<QWidget *>(m_devices), static_cast<QWidget *>(ok),
                            static_cast<QWidget *>(cancel), static_cast<QWidget *>(m_fileName)})
        widget->installEventFilter(beep);
    ok->setFixedSize(75, 41);
    cancel->setFixedSize(75, 41);
    connect(KDevice::getInstance(), &KDevice::deviceMounted, this, &DriveSelectExportDialog::refreshDevice);
}

void DriveSelectExportDialog::setPathName(const QString &path)
{
    if (!path.isEmpty()) {
        m_path->setText(path);
        return;
    }
    // The name field keeps its text while hidden, and myaccept() still checks it. The preset
    // "ExportData" lets OK pass without any typing.
    for (QWidget *widget : {static_cast<QWidget *>(m_pathLabel), static_cast<QWidget *>(m_path),
                            static_cast<QWidget *>(m_fileLabel), static_cast<QWidget *>(m_fileName),
                            static_cast<QWidget *>(m_fileExtLabel)})
        widget->hide();
}

void DriveSelectExportDialog::setInputFileName(const QString &name)
{
    m_fileName->setText(name);
}

QString DriveSelectExportDialog::getInputFileName() const
{
    return m_fileName->text();
}

QString DriveSelectExportDialog::getSelectedStoragePath() const
{
    // DriveList::fill() adds the flash entry in any case, so a filled list gives a folder.
    if (m_devices->count() == 0)
        return QStringLiteral("NONE");
    return m_devices->currentData().toString();
}

void DriveSelectExportDialog::refreshDevice()
{
    // The refill makes the first entry current, whatever was chosen before.
    DriveList::fill(m_devices);
}

void DriveSelectExportDialog::myaccept()
{
    // Text such as ".." or "folder/" names no file. The dialog then stays open and m_resultCode
    // stays -1, so a wait in zqexec() goes on.
    if (DriveList::fileNamePart(m_fileName->text()).isEmpty()) {
        MessageBoxHook::information(this, QString(), tr("You have not entered a file name yet!"));
        return;
    }
    // Set before accept(), so that code run by the accepted signal already sees the answer.
    m_resultCode = 1;
    accept();
}

void DriveSelectExportDialog::myreject()
{
    m_resultCode = 0;
    reject();
}

int DriveSelectExportDialog::zqexec()
{
    QWidget *mainWindow = KHost::mainWindow();
    KScreenControllerInterface *controller = KHost::screenController();
    QWidget *carrier = nullptr;
    if (mainWindow && controller)
        carrier = controller->addZQDiaolg(this, QPoint(0, 0), false);
    // Also taken when the controller gives no carrier. exec() then does the waiting, and the slots
    // have set the code by the time it returns after a button press.
    if (!carrier) {
        exec();
        return m_resultCode;
    }
    // Centres the carrier: 448 pixels in a main window 800 wide start at (800 - 448) / 2 = 176.
    carrier->move((mainWindow->width() - carrier->width()) / 2, (mainWindow->height() - carrier->height()) / 2);
    carrier->show();
    show();
    while (m_resultCode == -1) {
        // Sleeps until an event comes, so the loop does not spin. The button slots run inside this
        // call and change the code that the loop tests.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::DialogExec);
        // A closing application may bring no answer at all; without this test the loop would keep
        // waiting for one.
        if (KHost::isExit())
            return m_resultCode;
    }
    return m_resultCode;
}
