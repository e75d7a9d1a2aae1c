/*
 * Turns the values of one tag into page pictures on a screen. The constructor reads the settings
 * once; after that each update() converts the bytes to a page number, looks for the picture widget
 * on the screen now shown and loads the page's file into it. The first page that finds both widget
 * and file is held in m_pendingPagePath until firstPaint() runs from the event loop, and later
 * pages are shown at once. An empty command address is the off state, in which the service offers
 * no command to observe.
 */
#include "pdfviewerservice.h"

#include "apppaths.h"
#include "kcompilefile.h"
#include "kdatastream.h"
#include "kstaticpicture.h"
#include "screenpages.h"
#include "tagsystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QVariant>
#include <QtDebug>

PdfViewerService::PdfViewerService(QObject *parent)
    : QObject(parent)
{
    readSettings();
}

QString PdfViewerService::settingsFileName()
{
    return QStringLiteral("pdfviewer");
}

QString PdfViewerService::pageFolder()
{
    return AppPaths::filePath(QStringLiteral("pdfcache"));
}

// Three digits are the least, not the most: page 7 gives "007.png", page 1024 gives "1024.png".
QString PdfViewerService::pagePath(int page)
{
    return pageFolder() + QLatin1Char('/') + QString::asprintf("%03d.png", page);
}

void PdfViewerService::readSettings()
{
    QFile file(KCompileFile::compilePath().absoluteFilePath(settingsFileName()));
    if (!file.open(QIODevice::ReadOnly))
        return;
    KDataStream in(&file, KDataStream::Read);
    qint32 tagId = -1;
    QString target;
    in >> tagId >> target;
    TagSystem *tags = TagSystem::instance();
    // Up to here no member has been touched, so leaving now keeps the link id at -1.
    if (in.status() != QDataStream::Ok || tagId < 0 || !tags)
        return;
    bool ok = false;
    const CommunicatorCommand command = tags->getCommunicatorCommandByIndex(tagId, ok);
    if (!ok)
        return;
    // The command is stored before the target is checked, so each failure below has to clear its
    // address again with switchOff().
    m_command = command;
    m_linkId = tags->getLinkID(tagId);
    const QStringList parts = target.split(QLatin1Char('/'));
    // "3/picture1" gives two parts, "3" one and "3/a/b" three. "3/" also gives two, so the empty
    // name is caught below.
    if (parts.size() != 2) {
        switchOff();
        return;
    }
    m_screenId = parts.at(0).toInt(&ok);
    if (!ok || m_screenId < 0 || parts.at(1).isEmpty()) {
        switchOff();
        return;
    }
    m_pictureName = parts.at(1);
    makePageFolder();
}

// Only the runtime's user may write the pages: anyone else could put
// another picture in front of the operator.
void PdfViewerService::makePageFolder()
{
    // A folder that exists keeps its permissions. For a new one they are set explicitly, because
    // the mode mkpath() leaves depends on the process's umask.
    const QString folder = pageFolder();
    if (QFileInfo(folder).isDir())
        return;
    if (!QDir().mkpath(folder)
        || !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther))
        qWarning() << "PdfViewerService: cannot make" << folder;
}

int PdfViewerService::numberOfCommunicateCommand()
{
    return m_command.address.isEmpty() || m_command.address == QLatin1String("S>NULL") ? 0 : 1;
}

// Looked up afresh at each call, since the shown screen changes. A page without a numeric
// "screenID", or a widget of that name which is no KStaticPicture, gives null.
KStaticPicture *PdfViewerService::pdfPictureWidget() const
{
    QWidget *page = hmiGetCurrentScreenPage();
    if (!page)
        return nullptr;
    bool ok = false;
    const int shown = page->property("screenID").toInt(&ok);
    if (!ok || shown != m_screenId)
        return nullptr;
    return qobject_cast<KStaticPicture *>(page->findChild<QWidget *>(m_pictureName));
}

void PdfViewerService::update(QObject *, const QString &, const QByteArray &data)
{
    // Page 0 and below leave the picture as it is, unlike a page whose image is missing.
    const int page = TagSystem::QByteArrayToInt(data);
    if (page <= 0)
        return;
    KStaticPicture *picture = pdfPictureWidget();
    if (!picture)
        return;
    const QString path = pagePath(page);
    if (!QFile::exists(path)) {
        // An empty picture rather than the last page under a new number.
        qWarning() << "PdfViewerService: no image of page" << page << "at" << path;
        picture->clearPicture();
        // Nor may a first painting still to come bring an older page back.
        m_pendingPagePath.clear();
        return;
    }
    // The flag falls only here, once widget and image are both found; pages that arrive while
    // another screen is shown do not use up the deferred painting.
    if (m_firstPaintPending) {
        m_firstPaintPending = false;
        m_pendingPagePath = path;
        QTimer::singleShot(0, this, &PdfViewerService::firstPaint);
        return;
    }
    // Until the first painting has run, a newer page takes the held one's
    // place: shown now, it would be painted over by the older one.
    if (!m_pendingPagePath.isNull()) {
        m_pendingPagePath = path;
        return;
    }
    show(picture, path);
}

void PdfViewerService::firstPaint()
{
    // Taken and cleared first, so that the next update() paints directly. The widget is looked up
    // again because the screen may have changed since; the path is null if a page without an image
    // came in between.
    const QString path = m_pendingPagePath;
    m_pendingPagePath.clear();
    if (KStaticPicture *picture = pdfPictureWidget(); picture && !path.isNull())
        show(picture, path);
}

void PdfViewerService::show(KStaticPicture *picture, const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        picture->setFromData(file.readAll());
}
