/*
 * Writes the picture to a temporary folder, runs the converter on it and reads the result back
 * into memory before the folder goes away. The caller is blocked throughout, and every failed step
 * returns the picture it was given, so there is no separate error result to test.
 */
#include "kgifreducer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

const char *KGifReducer::ConverterProperty = "imageConverter";

namespace {

// After a timeout the process is killed and waited for again, so a started converter can hold the
// caller for about 14 seconds in all.
constexpr int StartWaitMs = 2000;
constexpr int FinishWaitMs = 10000;

} // namespace

QString KGifReducer::converterProgram()
{
    // A property that is set wins even when its text is empty, which turns reduction off without a
    // search on PATH.
    const QVariant setting = qApp ? qApp->property(ConverterProperty) : QVariant();
    if (setting.isValid())
        return setting.toString();
    for (const char *name : {"convert", "convert.exe"}) {
        const QString found = QStandardPaths::findExecutable(QLatin1String(name));
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

QString KGifReducer::sanitisedName(const QString &objectName)
{
    QString name = objectName;
    // "Tank 1/A" becomes "Tank1A"; without separators or dots the name cannot lead out of the
    // folder.
    name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")));
    return name.isEmpty() ? QStringLiteral("picture") : name.left(64);
}

QString KGifReducer::sampleGeometry(const QSize &scaled, const QSize &natural)
{
    // Each axis is worked out alone: 100x50 from 300x200 gives "33%x25%".
    const int px = natural.width() > 0 ? scaled.width() * 100 / natural.width() : 100;
    const int py = natural.height() > 0 ? scaled.height() * 100 / natural.height() : 100;
    return QStringLiteral("%1%x%2%").arg(px).arg(py);
}

QByteArray KGifReducer::reduce(const QByteArray &picture, const QSize &scaled, const QSize &natural,
                               const QString &objectName)
{
    const QString program = converterProgram();
    if (program.isEmpty()) {
        qWarning() << "no image converter found; the picture of" << objectName << "is stored unreduced";
        return picture;
    }
    QTemporaryDir folder;
    if (!folder.isValid())
        return picture;
    const QString name = sanitisedName(objectName);
    const QString source = folder.filePath(QStringLiteral("temp_%1.gif").arg(name));
    const QString result = folder.filePath(QStringLiteral("temp2_%1.gif").arg(name));

    QFile sourceFile(source);
    if (!sourceFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning() << "oops! open" << source << "failed";
        return picture;
    }
    sourceFile.write(picture);
    // Closing flushes the data, so the converter finds the whole file.
    sourceFile.close();

    QProcess converter;
    converter.setProcessChannelMode(QProcess::MergedChannels);
    converter.start(program, {QStringLiteral("-sample"), sampleGeometry(scaled, natural), source, result});
    if (!converter.waitForStarted(StartWaitMs)) {
        converter.kill();
        qWarning() << "the image converter" << program << "did not start";
        return picture;
    }
    if (!converter.waitForFinished(FinishWaitMs)) {
        converter.kill();
        // Waiting lets the killed process end before its folder is removed; its exit status then
        // leads to the failure branch below.
        converter.waitForFinished(StartWaitMs);
    }

    QFile resultFile(result);
    if (converter.exitStatus() != QProcess::NormalExit || converter.exitCode() != 0
        || !resultFile.open(QIODevice::ReadOnly)) {
        qWarning() << "oops! open" << result << "failed";
        return picture;
    }
    const QByteArray reduced = resultFile.readAll();
    return reduced.isEmpty() ? picture : reduced;
}
