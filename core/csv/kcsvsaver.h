#ifndef KCSVSAVER_H
#define KCSVSAVER_H

#include "kcsvinterface.h"

#include <QList>

class QFileDevice;
#include <QStringList>

// Writes rows of fields as a delimited text file. A field holding a line
// feed, the delimiter or a double quote is quoted, its quotes doubled.
class KCSVSaver : public KCSVInterface
{
    Q_OBJECT

public:
    explicit KCSVSaver(QWidget *parent = nullptr);

    void setGenerateByteOrderMark(bool generate);

public slots:
    // An empty name opens a file dialog in the application thread and is
    // an error elsewhere.
    bool saveFile(const QList<QStringList> &datas, const QString &fileName = QString());
    QStringList errorMessageList() const;

private:
    QString encodedField(const QString &field) const;
    void reportFailure(const QString &what, const QFileDevice &file);

    QStringList m_errors;
};

#endif // KCSVSAVER_H
