#ifndef USERSECURITYTABLESOURCEMODEL_H
#define USERSECURITYTABLESOURCEMODEL_H

#include "ktablemodelinterface.h"

#include <QPointer>
#include <QSqlQueryModel>

// The users of the current project as the users table widget shows them:
// user id, password, groups and the hidden flag, read from the query model
// the security service hands over. The password column never shows what
// is stored, only a mask. One instance for the process, never deleted.
class UserSecurityTableSourceModel : public KTableModelInterface
{
    Q_OBJECT

public:
    static UserSecurityTableSourceModel *instance();

    // The source (not owned); null leaves the table empty. Emits nothing.
    void setQSqlQueryModel(QSqlQueryModel *model);

    int rowCount() override;
    int columnCount() override;
    QList<QString> headStrings() override;
    QString dataAt(int row, int col) override;

public slots:
    void slotRowCountChanged();
    void slotRowChanged(int index);
    void slotDataClear();

private:
    UserSecurityTableSourceModel();

    QList<QString> heads;
    // Guarded: the service deletes the models it replaces.
    QPointer<QSqlQueryModel> queryModel;
};

#endif // USERSECURITYTABLESOURCEMODEL_H
