#ifndef PICKERPROJECT_H
#define PICKERPROJECT_H

#include "labelinterface.h"
#include "tempappdir.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>

void PrintTo(const QString &text, std::ostream *os);
void PrintTo(const QStringList &texts, std::ostream *os);

// A compiled project whose tag database is the current project, with the
// NODE rows of two Modbus links (link 2: stations 3, 1, 2 in that order;
// link 4: none), and the delivered Modbus TCP dictionary.
class PickerProject
{
public:
    PickerProject();
    ~PickerProject();

    bool isReady() const { return m_ready; }
    QString error() const { return m_error; }
    label::LabelInterface *dictionary() const { return m_dictionary.get(); }
    QString databasePath() const;

    // The sqlite3 program's answer to a statement on the project database,
    // one line per row.
    QStringList sqlite3(const QString &statement) const;

    static QStringList dataTypeNames();

private:
    TempAppDir m_app;
    std::unique_ptr<label::LabelInterface> m_dictionary;
    bool m_ready = false;
    QString m_error;
};

#endif // PICKERPROJECT_H
