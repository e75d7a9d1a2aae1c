#ifndef KCSVINTERFACE_H
#define KCSVINTERFACE_H

#include <QObject>
#include <QString>
#include <QVariant>

class QTextCodec;
class QWidget;

// What the importer and the exporter share: codec, delimiter, file kind,
// the optional format question and the progress signal.
//
// The classes may live in a worker thread. Only an object living in the
// application object's thread opens dialogs and message boxes; elsewhere
// every message goes into the error list that the caller reads.
class KCSVInterface : public QObject
{
    Q_OBJECT

public:
    enum FileFormat { TxtFormat = 0, CsvFormat = 1 };

    explicit KCSVInterface(QWidget *parent);

    virtual QTextCodec *textCodec() const;
    virtual void setCodec(QTextCodec *codec);
    virtual QString delimiter() const;
    virtual void setDelimiter(const QString &delimiter);
    virtual bool askFormatEachTime() const;
    virtual void setAskFormatEachTime(bool ask);

    void setFileFormat(FileFormat format);

    // Asks the operator to confirm the file kind when that is wanted.
    bool askEachTimeCheck();

signals:
    // "total lines" with the number of lines read, "current line" with
    // the number of lines consumed so far.
    void updateStatus(const QString &description, const QVariant &value);

protected:
    void init();
    bool inApplicationThread() const;
    // The folder the file dialogs start in: that of the last file used.
    QString lastDirectory() const;
    void rememberDirectoryOf(const QString &fileName) const;

    QWidget *m_parent;
    QTextCodec *m_codec = nullptr;
    bool m_generateBom = true;
    QString m_delimiter;
    FileFormat m_fileFormat = TxtFormat;
    QString m_fileFilter;
    bool m_askEachTime = false;
};

#endif // KCSVINTERFACE_H
