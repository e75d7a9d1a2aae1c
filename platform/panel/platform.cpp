/*
 * Holds what the runtime knows of its panel and carries out the buzzer, backlight and disk
 * queries. Facts come from three places: the project database, read once when a project loads; the
 * BIOS ini file, read at construction on an x86 panel; and the file system or xrandr, asked on
 * demand. The ini entries live in a map guarded by m_settingsMutex; a setter changes the map under
 * the lock, releases it and then writes the whole file. Display changes may run on a single worker
 * thread, which the destructor waits for.
 */
#include "platform.h"

#include "apppaths.h"
#include "clock.h"
#include "commandrunner.h"
#include "machinechanges.h"
#include "rootfolder.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextStream>
#include <QThreadPool>

const char Platform::BiosFolder[] = "/opt/quenith/bios";
const char Platform::BiosIni[] = "/opt/quenith/bios/bios.ini";

Platform *Platform::m_instance = nullptr;

namespace {

QString biosIniPath()
{
    return RootFolder::path(QLatin1String(Platform::BiosIni));
}

// QSettings cannot be copied, so the object has to be built directly in the caller's place, as
// C++17 guarantees for a returned temporary.
QSettings platformSettings()
{
    return QSettings(AppPaths::filePath(QStringLiteral("platform.ini")), QSettings::IniFormat);
}

// The screen size classes of the project resolutions, numbered by this
// runtime: the large screens (classes 1, 4 and 5) are the fast series.
struct ResolutionClass
{
    const char *resolution;
    int sizeClass;
};
constexpr ResolutionClass ResolutionClasses[] = {
    {"480X272", 2}, {"800X480", 3}, {"800X600", 6}, {"1024X600", 1}, {"1024X768", 4}, {"1280X800", 5},
};

} // namespace

Platform *Platform::getInstance()
{
    // The constructor itself stores the new object in m_instance, so the result of new is not
    // needed here.
    if (!m_instance)
        new Platform;
    return m_instance;
}

Platform::Platform()
{
    // The first object becomes the instance and registers the image resources; a further one
    // leaves both alone. The destructor undoes this only for that same object.
    if (!m_instance) {
        m_instance = this;
        Q_INIT_RESOURCE(platformimages);
    }
    // readINI() has to come first, because preAction() takes the debug level and buzzer state from
    // the settings it fills.
    if (isX86HMI()) {
        readINI();
        preAction();
    }
    m_screenName.clear();
}

Platform::~Platform()
{
    // Queued display changes finish before the settings are saved and the object goes away.
    waitForBacklight();
    writeINI();
    if (m_instance == this) {
        m_instance = nullptr;
        Q_CLEANUP_RESOURCE(platformimages);
    }
}

bool Platform::isX86HMI() const
{
    // Looked up in the file system on each call, not remembered.
    return QFileInfo(RootFolder::path(QLatin1String(BiosFolder))).isDir();
}

// Compares the exact text: "800X480" gives 3, while "800x480" or an unlisted size gives 0.
int Platform::resolutionClassOf(const QString &resolution)
{
    for (const ResolutionClass &entry : ResolutionClasses) {
        if (resolution == QLatin1String(entry.resolution))
            return entry.sizeClass;
    }
    return 0;
}

bool Platform::runsAsPanelFirmware() const
{
    return panelFirmwareConfigured();
}

bool Platform::panelFirmwareConfigured()
{
    return platformSettings().value(QStringLiteral("app/panel_firmware")).toString() == QLatin1String("1");
}

void Platform::setScreenSize(int width, int height)
{
    m_width = width;
    m_height = height;
}

void Platform::setPanelSettings(const QString &model, int orientation, const QString &resolution)
{
    m_model = model;
    m_orientation = orientation;
    // At most five digits a side, so toInt() cannot overflow. "800 x 480" sets 800 and 480; a text
    // of another form leaves the screen size as it was.
    static const QRegularExpression size(QStringLiteral("^\\s*(\\d{1,5})\\s*X\\s*(\\d{1,5})\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = size.match(resolution);
    if (match.hasMatch())
        setScreenSize(match.captured(1).toInt(), match.captured(2).toInt());
}

// ---- the project ---------------------------------------------------------

void Platform::loadingProject(HMIApplicationInterface *)
{
    // The setup runs for the first project only; later loads keep the values found then.
    if (m_platformInited)
        return;
    initPlatform();
    m_platformInited = true;
}

bool Platform::isPlatformInited() const
{
    return m_platformInited;
}

void Platform::initPlatform()
{
    // The "WXR" connection must be registered and usable by now. Without it, or without a row in
    // PanelSetting, model, size, orientation and class keep their earlier values.
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("WXR"));
    if (db.isValid() && db.open()) {
        QSqlQuery query(db);
        if (query.exec(QStringLiteral("select Model, Resolution , Panel_orientation from PanelSetting")) && query.next()) {
            m_model = query.value(0).toString();
            const QString resolution = query.value(1).toString();
            m_orientation = query.value(2).toInt();
            // A part the text lacks counts 0.
            const QStringList parts = resolution.split(QLatin1Char('X'));
            m_width = parts.value(0).toInt();
            m_height = parts.value(1).toInt();
            m_resolutionClass = resolutionClassOf(resolution);
        }
    }
    m_hmiType = PcHmiType;

    QDir folder(AppPaths::applicationDir());
    // When there is no such folder, cd() fails and leaves the path alone, so the driver path is
    // then the application folder itself.
    folder.cd(QStringLiteral("drivers"));
    // The closing separator lets "offline" and file names be appended directly.
    m_driverPath = QDir::toNativeSeparators(folder.absolutePath()) + QDir::separator();
    m_offlineDriverPath = m_driverPath + QStringLiteral("offline");
    m_defaultDriverPath = m_driverPath;
    m_defaultOfflineDriverPath = m_offlineDriverPath;
}

QString Platform::getDriverFilePath(bool offline, const QString &fileName) const
{
    return offline ? m_offlineDriverPath : m_driverPath + fileName;
}

QString Platform::getDriverDefaultFilePath(bool offline, const QString &fileName) const
{
    return offline ? m_defaultOfflineDriverPath : m_defaultDriverPath + fileName;
}

QString Platform::driverFolder() const
{
    return m_driverPath;
}

qint64 Platform::currentMSecsSinceBoot()
{
    return Clock::instance()->wallMs();
}

// ---- the BIOS ini file ---------------------------------------------------

void Platform::readINI()
{
    QFile file(biosIniPath());
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    QTextStream in(&file);
    QMutexLocker locker(&m_settingsMutex);
    while (!in.atEnd()) {
        const QString line = in.readLine().simplified();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char('='))
            || !line.contains(QLatin1Char('=')))
            continue;
        // Splits at the first equals sign, so a value may hold more of them: "a=b=c" gives the key
        // "a" and the value "b=c".
        const int equals = line.indexOf(QLatin1Char('='));
        const QString key = line.left(equals);
        const QString value = line.mid(equals + 1);
        // An empty value takes back what an earlier line set, so a key in the map has a non-empty
        // value after reading.
        if (value.isEmpty())
            m_settings.remove(key);
        else
            m_settings.insert(key, value);
    }
}

// Written whole to a new file that then replaces the old one, so a power
// cut leaves the old settings or the new ones.
void Platform::writeINI()
{
    // The lock is taken here and held to the end, so the file shows one state of the map; callers
    // must have released it. Only map entries are written: comment lines that readINI() skipped do
    // not come back.
    QMutexLocker locker(&m_settingsMutex);
    QSaveFile file(biosIniPath());
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (written) {
        QTextStream out(&file);
        for (auto entry = m_settings.cbegin(); entry != m_settings.cend(); ++entry)
            out << entry.key() << '=' << entry.value() << '\n';
        // The stream buffers its text, which must reach the file before commit() puts it in place
        // of the old one.
        out.flush();
        written = file.commit();
    }
    if (!written)
        qDebug() << "void Platform::writeINI()" << "Write BIOS INI File: " << biosIniPath() << "Error";
}

QString Platform::setting(const QString &key) const
{
    QMutexLocker locker(&m_settingsMutex);
    return m_settings.value(key);
}

void Platform::preAction()
{
    const QString debug = setting(QStringLiteral("app.debug"));
    if (!debug.isEmpty())
        m_debugLevel = debug.toInt();
    // Being present is what counts, not the value: "app.buzzer=0" also means on. That is why
    // setBuzzerOn(false) removes the key.
    m_buzzerOn = !setting(QStringLiteral("app.buzzer")).isEmpty();
}

int Platform::debugLevel() const
{
    return m_debugLevel;
}

int Platform::showMouse() const
{
    // A missing or non-numeric setting gives 0.
    return setting(QStringLiteral("app.mouse")).toInt();
}

QSize Platform::x86HMIApplicationScreenSize() const
{
    const QStringList parts = setting(QStringLiteral("app.screensize")).split(QLatin1Char('x'), Qt::KeepEmptyParts,
                                                                            Qt::CaseInsensitive);
    // "1024x768" and "1024X768" both give that size. A missing part or one that is no number,
    // which toInt() turns into 0, ends in the invalid size (-1, -1).
    if (parts.size() != 2)
        return QSize(-1, -1);
    const int width = parts.at(0).toInt();
    const int height = parts.at(1).toInt();
    return width >= 1 && height >= 1 ? QSize(width, height) : QSize(-1, -1);
}

// ---- buzzer --------------------------------------------------------------

bool Platform::BuzzerOn() const
{
    QMutexLocker locker(&m_settingsMutex);
    return m_buzzerOn;
}

void Platform::setBuzzerOn(bool on)
{
    {
        QMutexLocker locker(&m_settingsMutex);
        if (on)
            m_settings.insert(QStringLiteral("app.buzzer"), QStringLiteral("1"));
        else
            m_settings.remove(QStringLiteral("app.buzzer"));
        m_buzzerOn = on;
    }
    writeINI();
}

void Platform::BuzzerAlarm(int frequency, int length)
{
    // For 1000 and 200 the command is "beep -f 1000 -l 200".
    if (BuzzerOn())
        CommandRunner::instance()->startDetached(QStringLiteral("beep"), {QStringLiteral("-f"), QString::number(frequency),
                                                                          QStringLiteral("-l"), QString::number(length)});
}

// ---- backlight and display -----------------------------------------------

int Platform::BacklightLevel() const
{
    bool ok = false;
    const double fraction = setting(QStringLiteral("bios.brightness")).toDouble(&ok);
    // The setting is a fraction: "0.5" gives 50. A missing or unreadable one counts as 0.
    return ok ? int(fraction * 100.0) : 0;
}

void Platform::setBacklightLevel(int level)
{
    // An unchanged level stops here: no file is written, no command run and no signal sent.
    if (level == BacklightLevel())
        return;
    // Bounded before it is stored and announced: 75 becomes "0.75", and 150 becomes 100 and is
    // stored as "1".
    level = qBound(0, level, 100);
    const QString brightness = QString::number(level / 100.0, 'g', 6);
    {
        QMutexLocker locker(&m_settingsMutex);
        m_settings.insert(QStringLiteral("bios.brightness"), brightness);
    }
    writeINI();
    // Holds its own copy of the brightness and uses no member of this object, so it can run on the
    // worker after this method has returned. Without a connected output it changes nothing.
    const auto setDisplay = [brightness] {
        const QString output = connectedOutput();
        if (output.isEmpty())
            return;
        const QStringList arguments{QStringLiteral("--output"), output, QStringLiteral("--brightness"), brightness};
        qDebug() << "void Platform::setBacklightLevel(int)"
                 << QStringLiteral("\"xrandr %1\"").arg(arguments.join(QLatin1Char(' ')));
        CommandRunner::instance()->run(QStringLiteral("xrandr"), arguments);
    };
    // Off the panel's firmware the display is not changed, only told so:
    // that is done before the caller reports what became of its request.
    if (!MachineChanges::allowed()) {
        setDisplay();
    } else {
        // The pool is made at the first change and belongs to this object. Its single thread keeps
        // two quick changes from overtaking each other.
        if (!m_backlightWorker) {
            // One change after the other, in the order asked.
            m_backlightWorker = new QThreadPool(this);
            m_backlightWorker->setMaxThreadCount(1);
        }
        m_backlightWorker->start(setDisplay);
    }
    emit backlightChanged(level);
    // The second signal carries the level in steps of five: 75 is sent as 15.
    emit backlightChanged_5(level / 5);
}

void Platform::waitForBacklight()
{
    if (m_backlightWorker)
        m_backlightWorker->waitForDone();
}

// The connected output xrandr lists last, e.g. "eDP-1"; empty when none.
QString Platform::connectedOutput()
{
    const CommandRunner::Result listing =
        CommandRunner::instance()->run(QStringLiteral("xrandr"), {QStringLiteral("-q")}, CommandRunner::DefaultTimeoutMs);
    QString name;
    for (const QByteArray &line : listing.output.split('\n')) {
        if (line.isEmpty())
            break;
        // The spaces on both sides keep "HDMI-1 disconnected" out, while "eDP-1 connected primary"
        // gives "eDP-1". A later match replaces an earlier one.
        if (line.contains(" connected "))
            name = QString::fromLocal8Bit(line.split(' ').first());
    }
    return name;
}

QString Platform::getScreenName()
{
    if (!isX86HMI())
        return QStringLiteral("QWS");
    // A name once found is kept; while none is found, xrandr is asked again at each call.
    if (m_screenName.isEmpty())
        m_screenName = connectedOutput();
    return m_screenName;
}

// ---- storage -------------------------------------------------------------

QStringList Platform::mountPoints(const QString &prefix) const
{
    QStringList points;
    QFile mounts(RootFolder::path(QStringLiteral("/proc/mounts")));
    if (!mounts.open(QIODevice::ReadOnly))
        return points;
    while (!mounts.atEnd()) {
        const QStringList parts = QString::fromLocal8Bit(mounts.readLine()).remove(QLatin1Char('\n')).split(QLatin1Char(' '));
        // Compares the start of the mount point, so "/media/usb" takes in "/media/usb0" and
        // "/media/usb1" alike.
        if (parts.size() > 2 && parts.at(1).startsWith(prefix))
            points << parts.at(1);
    }
    return points;
}

QStringList Platform::getSDDisk() const
{
    // For other types the list is empty without the mount table being opened.
    return m_hmiType == 2 ? mountPoints(QStringLiteral("/sd")) : QStringList();
}

QStringList Platform::getUSBDisk() const
{
    return mountPoints(m_hmiType == 2 ? QStringLiteral("/usb") : QStringLiteral("/media/usb"));
}
