#ifndef FILECOPYWORKER_H
#define FILECOPYWORKER_H

#include <QObject>
#include <QString>

// Copies files on the thread it lives in, never over an existing file.
class FileCopyWorker : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // `target` itself when it is free, else the first free name with a
    // number in parentheses before the suffix: "name(1).ext", "name(2).ext"...
    static QString freeTarget(const QString &target);

public slots:
    void copy(const QString &id, const QString &source, const QString &target);

signals:
    void finished(const QString &id, const QString &target, bool ok, const QString &errorText);
};

#endif // FILECOPYWORKER_H
