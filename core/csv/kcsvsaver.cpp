#include "kcsvsaver.h"

#include "messageboxhook.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <memory>

KCSVSaver::KCSVSaver(QWidget *parent)
    : KCSVInterface(parent)
{
}

void KCSVSaver::setGenerateByteOrderMark(bool generate)
{
    m_generateBom = generate;
}

bool KCSVSaver::saveFile(const QList<QStringList> &datas, const QString &fileName)
{
    if (!askEachTimeCheck()) {
        m_errors.append(tr("User canceled operation."));
        return false;
    }
    m_errors.clear();

    QString name = fileName;
    if (name.isEmpty()) {
        if (!inApplicationThread()) {
            m_errors.append(tr("The file name is empty."));
            return false;
        }
        name = QFileDialog::getSaveFileName(m_parent, tr("Export File"), lastDirectory(), m_fileFilter);
        if (name.isEmpty())
            return false;
    }
    rememberDirectoryOf(name);

    // A file is written aside and renamed over the old one when complete: a
    // full device or a power cut leaves the previous file, not half a new
    // one. A device or a pipe is written in place.
    const QFileInfo target(name);
    std::unique_ptr<QFileDevice> file;
    if (target.exists() && !target.isFile())
        file = std::make_unique<QFile>(name);
    else
        file = std::make_unique<QSaveFile>(name);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate)) {
        reportFailure(tr("File cannot be opened."), *file);
        return false;
    }

    QTextStream stream(file.get());
    stream.setCodec(m_codec);
    stream.setGenerateByteOrderMark(m_generateBom);
    const QString separator = delimiter();
    for (const QStringList &row : datas) {
        for (int i = 0; i < row.count(); ++i) {
            stream << encodedField(row.at(i));
            if (i + 1 < row.count())
                stream << separator;
            else
                stream << QLatin1Char('\n');
        }
    }
    // A full storage device must not pass for a saved file.
    stream.flush();
    auto *saveFile = qobject_cast<QSaveFile *>(file.get());
    if (stream.status() != QTextStream::Ok || !(saveFile ? saveFile->commit() : file->flush())) {
        reportFailure(tr("File cannot be written."), *file);
        return false;
    }
    return true;
}

QString KCSVSaver::encodedField(const QString &field) const
{
    const QChar quote = QLatin1Char('"');
    // A carriage return is quoted too: bare at the end of a row it would
    // read back as part of the line end and be lost.
    if (!field.contains(QLatin1Char('\n')) && !field.contains(QLatin1Char('\r')) && !field.contains(delimiter())
        && !field.contains(quote))
        return field;
    QString escaped = field;
    escaped.replace(quote, QStringLiteral("\"\""));
    return quote + escaped + quote;
}

// What failed, then which file was left unwritten and why.
void KCSVSaver::reportFailure(const QString &what, const QFileDevice &file)
{
    const QString text = what + QLatin1Char('\n')
                         + tr("%1 was not written: %2").arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
    if (inApplicationThread())
        MessageBoxHook::warning(m_parent, what, text, QMessageBox::Ok);
    else
        m_errors.append(text);
}

QStringList KCSVSaver::errorMessageList() const
{
    return m_errors;
}
