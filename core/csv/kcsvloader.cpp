/*
 * Reads a delimited text file into rows and reports what did not fit. openFile checks the file and
 * hands a stream to loadFile, which splits the text into lines, settles the delimiter on the first
 * one and then joins quoted fields that the split tore apart. The outcome is kept in a status, the
 * rows and two message lists, which fileContent turns into rows, a message or both. The thread the
 * object lives in decides whether messages appear in a box or are added to the error list.
 */
#include "kcsvloader.h"

#include "messageboxhook.h"

#include <QFile>
#include <QFileDialog>
#include <QTextStream>

namespace {

const QChar Quote = QLatin1Char('"');
const int MaxListedErrors = 22;

// A quoted field gathered piece by piece: the delimiters and lines it
// swallowed. The quotes are counted as the pieces come, so a long field
// costs its length once, not once per piece.
class QuotedField
{
public:
    explicit QuotedField(const QString &start) { append(start); }

    void append(const QString &piece)
    {
        m_text += piece;
        m_quotes += piece.count(Quote);
    }

    // The closing quote is the last character once the number of quotes is even. A lone quote is
    // too short, "" is a complete empty field, and "a"" with three quotes goes on, since its last
    // two are one doubled quote.
    bool isComplete() const { return m_text.length() >= 2 && m_text.endsWith(Quote) && m_quotes % 2 == 0; }

    QString unquoted() const
    {
        // Strips the outer quotes first, then halves the doubled ones: "a""b" becomes a"b.
        return m_text.mid(1, m_text.length() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    }

private:
    QString m_text;
    int m_quotes = 0;
};

bool hasAt(const QString &line, int position, const QString &delimiter)
{
    // Callers may pass a position before the start of the line, which would otherwise make midRef
    // compare a shortened piece.
    return position >= 0 && line.midRef(position, delimiter.length()) == delimiter;
}

} // namespace

KCSVLoader::KCSVLoader(QWidget *parent)
    : KCSVInterface(parent)
{
}

bool KCSVLoader::openFile(const QString &fileName)
{
    if (!askEachTimeCheck()) {
        m_errors.append(tr("User canceled operation."));
        return false;
    }
    m_errors.clear();
    m_warnings.clear();

    QString name = fileName;
    if (name.isEmpty()) {
        if (!inApplicationThread()) {
            m_status = NoFileStatus;
            m_errors.append(tr("The file name is empty."));
            return false;
        }
        name = QFileDialog::getOpenFileName(m_parent, tr("Import File"), lastDirectory(), m_fileFilter);
        if (name.isEmpty()) {
            m_status = NotOpenedStatus;
            return false;
        }
    }

    QFile file(name);
    // Not in text mode: its stream would drop every carriage return, also
    // those inside fields. readLine still ends lines at LF and CR LF.
    if (!file.open(QIODevice::ReadOnly)) {
        m_status = NotOpenedStatus;
        return false;
    }
    // Checked before reading, because loadFile holds the whole text in memory. A file of exactly
    // 16 MiB is still accepted.
    if (file.size() > MaxFileBytes) {
        m_status = NotOpenedStatus;
        m_errors.append(tr("The file is larger than %1 MiB.").arg(MaxFileBytes / (1024 * 1024)));
        if (inApplicationThread())
            showErrors();
        return false;
    }
    // Comes after the checks, so a file that was refused does not change the folder the next
    // dialog starts in.
    rememberDirectoryOf(name);

    QTextStream stream(&file);
    stream.setCodec(m_codec);
    loadFile(stream, m_errors, m_warnings);

    if (!m_errors.isEmpty()) {
        if (inApplicationThread())
            showErrors();
        m_status = FormatErrorStatus;
    }
    if (m_warnings.isEmpty())
        m_status = LoadedStatus;
    return m_errors.isEmpty();
}

void KCSVLoader::showErrors() const
{
    QStringList entries;
    // With 23 errors the box lists 22 numbered entries and a line of dots.
    for (int i = 0; i < m_errors.count() && i < MaxListedErrors; ++i)
        entries.append(QStringLiteral("%1. %2").arg(i + 1).arg(m_errors.at(i)));
    if (m_errors.count() > MaxListedErrors)
        entries.append(QStringLiteral("...."));

    MessageBoxHook::Request request;
    request.title = tr("File Format Error.");
    request.text = entries.join(QLatin1Char('\n'));
    request.buttons = QMessageBox::Ok;
    MessageBoxHook::show(request);
}

void KCSVLoader::loadFile(QTextStream &stream, QStringList &errors, QStringList &warnings)
{
    QStringList lines;
    while (!stream.atEnd())
        lines.append(stream.readLine());
    // Needs a header and at least one more line; blank lines count here.
    if (lines.count() < 2) {
        errors.append(tr("No content found in the imported file."));
        return;
    }
    // Counts lines of the file, not rows. The "current line" values use the same unit, so progress
    // stays comparable when a quoted field spans several lines.
    emit updateStatus(QStringLiteral("total lines"), lines.count());
    m_content.clear();

    // A local copy: a detected delimiter applies to this parse, while delimiter() keeps the
    // configured one.
    QString delimiter = this->delimiter();
    QStringList header = lines.first().split(delimiter);
    // Few fields for a long line: the file may use another delimiter.
    if (header.count() < lines.first().length() / 5) {
        if (isLineFormatError(lines.first(), errors, warnings, delimiter))
            return;
    }
    // The header's field count is the width every later row is measured against, so it has to be
    // taken with the new delimiter.
    if (m_delimiterChanged)
        header = lines.first().split(delimiter);

    int i = 0;
    while (i < lines.count()) {
        if (lines.at(i).isEmpty()) {
            ++i;
            continue;
        }
        // The split ignores quotes and the loop below repairs it: a,"b,c",d gives a, "b, c" and d;
        // the second piece takes back the comma and the third, and the row is a / b,c / d.
        QStringList fields = lines.at(i).split(delimiter);
        QStringList row;
        for (int j = 0; j < fields.count(); ++j) {
            // Only a quote at the start opens a quoted field; one further on, as in 5" pipe, is
            // ordinary text.
            if (!fields.at(j).startsWith(Quote)) {
                row.append(fields.at(j));
                continue;
            }
            QuotedField field(fields.at(j));
            while (!field.isComplete()) {
                if (j + 1 < fields.count()) {
                    // The delimiter was inside the quotes.
                    ++j;
                    field.append(delimiter);
                    field.append(fields.at(j));
                    continue;
                }
                // The field goes on in the next line; a quote still open at
                // the end of the file is a format error.
                const QStringList next = i + 1 < lines.count() ? lines.at(i + 1).split(delimiter)
                                                               : QStringList();
                if (next.isEmpty()) {
                    errors.append(tr("Format error at line %1").arg(i + 2));
                    return;
                }
                // readLine removed the line ending, so it is put back; a CR LF inside a field
                // comes out as LF.
                field.append(QStringLiteral("\n"));
                field.append(next.first());
                // The rest of the next line joins the current row, and the outer loop carries on
                // with it. Advancing i keeps that line from being parsed again as a row of its
                // own.
                fields.append(next.mid(1));
                ++i;
            }
            row.append(field.unquoted());
        }

        if (row.count() != header.count() && i != 0) {
            m_status = ColumnMismatchStatus;
            if (row.count() < header.count()) {
                // With a header of 4 columns, a row of 2 gets two empty fields and the warning
                // says 2 short. Longer rows keep their extra fields, so users of the rows must not
                // rely on equal widths there.
                const int missing = header.count() - row.count();
                for (int n = 0; n < missing; ++n)
                    row.append(QString());
                warnings.append(tr("Line %1 is %2 columns short of header.").arg(i + 1).arg(missing));
            } else {
                warnings.append(tr("Line %1 is %2 columns more of header.")
                                    .arg(i + 1)
                                    .arg(row.count() - header.count()));
            }
        }
        m_content.append(row);
        ++i;
        emit updateStatus(QStringLiteral("current line"), i);
    }
}

// False lets the parse go on, either with the delimiter as it was or with a detected one written
// into the delimiter argument. True means that none was found and the parse must stop.
bool KCSVLoader::isLineFormatError(const QString &line, QStringList &errors, QStringList &warnings,
                                   QString &delimiter)
{
    Q_UNUSED(warnings)
    const int firstDelimiter = line.indexOf(delimiter);
    if (firstDelimiter >= 0) {
        const int openQuote = line.indexOf(Quote);
        if (openQuote < 0)
            return false;
        const int closeQuote = line.indexOf(Quote, openQuote + 1);
        if (firstDelimiter > openQuote) {
            if (closeQuote < 0 || firstDelimiter > closeQuote) {
                // The delimiter directly follows the closing quote, as in "ab",c where the quote
                // is at 3 and the comma at 4.
                if (closeQuote >= 0 && firstDelimiter == closeQuote + 1)
                    return false;
            } else if (hasAt(line, closeQuote + 1, delimiter)
                       || (openQuote > 0 && hasAt(line, openQuote - delimiter.length(), delimiter))) {
                // The first delimiter is quoted and the quoted field is
                // delimited properly.
                return false;
            }
        }
    }

    const QString message = tr("File format error.");
    m_delimiterChanged = autoDetectDelimiter(delimiter, line);
    if (m_delimiterChanged) {
        m_status = DelimiterDetectedStatus;
        return false;
    }
    errors.append(message + QLatin1Char('\n') + tr("Cannot detect delimiter."));
    return true;
}

// Tries the tab before the comma and skips the configured delimiter, which has already failed. The
// argument is written only on success.
bool KCSVLoader::autoDetectDelimiter(QString &delimiter, const QString &line) const
{
    for (const QString &candidate : {QStringLiteral("\t"), QStringLiteral(",")}) {
        if (candidate == this->delimiter())
            continue;
        // A single occurrence may be plain text, so two are required: a,b,c passes and a,b does
        // not.
        if (line.count(candidate) >= 2) {
            delimiter = candidate;
            return true;
        }
    }
    return false;
}

QList<QStringList> KCSVLoader::fileContent()
{
    QString title;
    QString text;
    QList<QStringList> rows;
    // NotOpenedStatus also stands for a cancelled dialog and a file that is too large. The first
    // three states return no rows, a loaded file returns its rows without a message, and the last
    // two give both.
    switch (m_status) {
    case NoFileStatus:
        title = tr("File cannot be loaded.");
        text = tr("Please select a file.");
        break;
    case NotOpenedStatus:
        title = tr("File cannot be opened.");
        text = tr("Please select the right file.");
        break;
    case FormatErrorStatus:
        title = tr("File cannot be loaded.");
        text = tr("Please check file format.");
        break;
    case LoadedStatus:
        return m_content;
    case DelimiterDetectedStatus:
    case ColumnMismatchStatus:
        title = tr("Warning: Incorrect File Format");
        text = warningSummary();
        rows = m_content;
        break;
    }

    if (inApplicationThread()) {
        MessageBoxHook::information(m_parent, title, text, QMessageBox::Ok);
    } else {
        // Each call in a worker thread adds the title and text again, so call it once per load.
        m_errors.append(title);
        m_errors.append(text);
    }
    return rows;
}

QString KCSVLoader::warningSummary() const
{
    // value(0) yields an empty text when there are no warnings.
    QString text = m_warnings.value(0);
    if (m_delimiterChanged)
        text = tr("The file format has been modified. We strongly recommend you to export the file again "
                  "after final edits.")
               + QLatin1Char('\n') + text;
    if (m_warnings.count() > 1)
        text += QLatin1Char('\n') + m_warnings.at(1);
    // At most two warnings are spelled out; from the third on, dots stand for the rest, and
    // warningMessageList has them all.
    if (m_warnings.count() > 2)
        text += QStringLiteral("\n...");
    return text;
}

QStringList KCSVLoader::errorMessageList() const
{
    return m_errors;
}

QStringList KCSVLoader::warningMessageList() const
{
    return m_warnings;
}
