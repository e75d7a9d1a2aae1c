#ifndef KCSVLOADER_H
#define KCSVLOADER_H

#include "kcsvinterface.h"

#include <QList>
#include <QStringList>

class QTextStream;

// Reads a delimited text file into rows of fields, header row first.
// Quoted fields may hold the delimiter, doubled quotes and line feeds.
// A header that does not fit the delimiter makes the parse try the tab
// and the comma; rows of another width than the header are padded or
// kept and reported as warnings.
class KCSVLoader : public KCSVInterface
{
    Q_OBJECT

public:
    // The largest file read; a larger one is refused unread.
    static constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;

    explicit KCSVLoader(QWidget *parent = nullptr);

    // The rows as the last openFile left them. Every state but a clean
    // load reports its message (a box in the application thread, else the
    // error list); only loads with or without column warnings give rows.
    QList<QStringList> fileContent();

    void loadFile(QTextStream &stream, QStringList &errors, QStringList &warnings);
    bool isLineFormatError(const QString &line, QStringList &errors, QStringList &warnings,
                           QString &delimiter);
    bool autoDetectDelimiter(QString &delimiter, const QString &line) const;

public slots:
    // True when the file was read without errors. An empty name opens a
    // file dialog in the application thread and is an error elsewhere.
    bool openFile(const QString &fileName = QString());
    QStringList errorMessageList() const;
    QStringList warningMessageList() const;

private:
    enum Status {
        NoFileStatus = 0,
        NotOpenedStatus = 1,
        FormatErrorStatus = 2,
        LoadedStatus = 3,
        DelimiterDetectedStatus = 4,
        ColumnMismatchStatus = 5
    };

    QString warningSummary() const;
    void showErrors() const;

    int m_status = NoFileStatus;
    QList<QStringList> m_content;
    bool m_delimiterChanged = false;
    QStringList m_errors;
    QStringList m_warnings;
};

#endif // KCSVLOADER_H
