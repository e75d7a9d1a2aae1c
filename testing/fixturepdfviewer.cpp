/*
 * Writes the viewer's settings stream and copies its page images, after the tag has been resolved,
 * so that an unknown tag leaves the folder untouched.
 */
#include "fixturepdfviewer.h"

#include "fixturetags.h"
#include "kdatastream.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace FixturePdfViewer {

using FixtureTags::fail;

bool write(const QJsonObject &viewer, const QJsonArray &tags, const QString &appDir, QString *error)
{
    const int tagId = FixtureTags::idOf(viewer.value("tag"), tags);
    if (tagId < 0)
        return fail(error, QStringLiteral("pdfViewer: no tag %1").arg(viewer.value("tag").toVariant().toString()));
    const QDir app(appDir);
    if (!app.mkpath("compile") || !app.mkpath("pdfcache"))
        return fail(error, QStringLiteral("pdfViewer: cannot make the folders in %1").arg(appDir));
    QSaveFile settings(app.filePath("compile/pdfviewer"));
    if (!settings.open(QIODevice::WriteOnly))
        return fail(error, settings.errorString());
    {
        // The inner scope ends the stream before the commit. The text joins screen and picture,
        // such as "93/pdfPicture" for screen 93.
        KDataStream out(&settings, KDataStream::Write);
        out << qint32(tagId)
            << QStringLiteral("%1/%2").arg(viewer.value("screen").toInt()).arg(viewer.value("picture").toString());
    }
    if (!settings.commit())
        return fail(error, settings.errorString());
    const QJsonArray pages = viewer.value("pages").toArray();
    for (int page = 1; page <= pages.size(); ++page) {
        const QString source = pages.at(page - 1).toString();
        // Pages count from 1 while the array counts from 0: pages[0] becomes 001.png and pages[11]
        // becomes 012.png.
        const QString target = app.filePath(QString::asprintf("pdfcache/%03d.png", page));
        // QFile::copy does not overwrite, so an image from an earlier build has to go first.
        QFile::remove(target);
        if (!QFile::copy(source, target))
            return fail(error, QStringLiteral("pdfViewer: cannot copy %1").arg(source));
    }
    return true;
}

} // namespace FixturePdfViewer
