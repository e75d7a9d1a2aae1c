#ifndef LOGIXFIXTURE_H
#define LOGIXFIXTURE_H

// A compiled project database with custom_tag_table rows, in a temporary
// application folder where the Logix drivers look for it.

#include "tempappdir.h"

#include <QPair>
#include <QString>
#include <QVector>

#include <memory>

class LogixProjectFixture
{
public:
    // Rows of (link id, address).
    using Rows = QVector<QPair<int, QString>>;

    // Writes the database; with another table only when `withTable` is false.
    explicit LogixProjectFixture(const Rows &rows, bool withTable = true);

    bool isValid() const { return m_valid; }
    QString databasePath() const;

private:
    std::unique_ptr<TempAppDir> m_app = std::make_unique<TempAppDir>();
    bool m_valid = false;
};

#endif // LOGIXFIXTURE_H
