/*
 * Holds the settings that import and export share, and decides whether the user may be asked
 * anything. The file format sets the delimiter and the dialog filter together. Questions depend on
 * the thread the object lives in, and the last folder used is kept in the application's settings
 * between runs.
 */
#include "kcsvinterface.h"

#include "apppaths.h"
#include "messageboxhook.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QTextCodec>
#include <QThread>

#include <memory>

namespace {

const QString DEFAULT_DIR_KEY = QStringLiteral("default_dir");

// The settings of the application object's organisation and name.
std::unique_ptr<QSettings> applicationSettings()
{
    // Built anew for each use, so it takes the names as they stand at that moment; a changed value
    // is written out at the latest when the object is destroyed.
    return std::make_unique<QSettings>(QCoreApplication::organizationName(),
                                       QCoreApplication::applicationName());
}

} // namespace

// The widget serves as dialog parent only and does not own this object. A QObject with a parent
// could not be moved to a worker thread.
KCSVInterface::KCSVInterface(QWidget *parent)
    : QObject(nullptr)
    , m_parent(parent)
    , m_delimiter(QStringLiteral("\t"))
    , m_fileFilter(tr("Text File (*.txt)"))
{
    init();
}

void KCSVInterface::init()
{
    // Codecs belong to Qt, so the pointer is not deleted here.
    m_codec = QTextCodec::codecForName("UTF-16LE");
}

QTextCodec *KCSVInterface::textCodec() const
{
    return m_codec;
}

void KCSVInterface::setCodec(QTextCodec *codec)
{
    m_codec = codec;
}

QString KCSVInterface::delimiter() const
{
    return m_delimiter;
}

void KCSVInterface::setDelimiter(const QString &delimiter)
{
    m_delimiter = delimiter;
}

bool KCSVInterface::askFormatEachTime() const
{
    return m_askEachTime;
}

void KCSVInterface::setAskFormatEachTime(bool ask)
{
    m_askEachTime = ask;
}

// Replaces the delimiter as well, so a delimiter of one's own has to be set after the format.
void KCSVInterface::setFileFormat(FileFormat format)
{
    m_fileFormat = format;
    switch (format) {
    case TxtFormat:
        setDelimiter(QStringLiteral("\t"));
        m_fileFilter = tr("Text File (*.txt)");
        break;
    case CsvFormat:
        setDelimiter(QStringLiteral(","));
        m_fileFilter = tr("CSV File (*.csv)");
        break;
    }
}

// True means go on; only Cancel stops the operation.
bool KCSVInterface::askEachTimeCheck()
{
    // Nobody can be asked outside the application thread: the caller's
    // choice of format stands.
    if (!m_askEachTime || !inApplicationThread())
        return true;

    QString formatName;
    switch (m_fileFormat) {
    case TxtFormat:
        formatName = tr("TXT");
        break;
    case CsvFormat:
        formatName = tr("CSV");
        break;
    }
    MessageBoxHook::Request request;
    request.title = tr("Import/Export File");
    // The hook has no informative text of its own: it follows the text.
    request.text = tr("The import/export file will process as %1 format.").arg(formatName)
                   + QStringLiteral("\n\n") + tr("Do you want to procced?");
    request.buttons = QMessageBox::Ok | QMessageBox::Cancel;
    request.defaultButton = QMessageBox::Cancel;
    return MessageBoxHook::show(request) != QMessageBox::Cancel;
}

bool KCSVInterface::inApplicationThread() const
{
    // Compares the thread this object belongs to, not the one that is calling, so moveToThread
    // changes the answer. Without an application object it is false and no box is shown.
    const QCoreApplication *application = QCoreApplication::instance();
    return application && thread() == application->thread();
}

QString KCSVInterface::lastDirectory() const
{
    const auto settings = applicationSettings();
    if (settings->contains(DEFAULT_DIR_KEY))
        return settings->value(DEFAULT_DIR_KEY).toString();
    return AppPaths::applicationDir();
}

void KCSVInterface::rememberDirectoryOf(const QString &fileName) const
{
    // A file built into the program lies in no folder a dialog could open.
    if (fileName.startsWith(QLatin1Char(':')))
        return;
    // A relative name is resolved against the current working directory before its folder is
    // stored.
    applicationSettings()->setValue(DEFAULT_DIR_KEY, QFileInfo(fileName).absolutePath());
}
