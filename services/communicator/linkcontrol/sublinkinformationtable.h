#ifndef SUBLINKINFORMATIONTABLE_H
#define SUBLINKINFORMATIONTABLE_H

#include "sublinkinformationview.h"

#include <QString>
#include <QVector>

// The station rows and the visibility of the sub-link information without
// a window: where no window is registered (no GUI, tests) the link
// information still keeps what it would show.
class SublinkInformationTable : public SublinkInformationView
{
public:
    struct Row
    {
        int linkId = -1;
        QString linkName;
        int stationId = -1;
        int status = 0;
        int replacedStationId = -1;
        QString errorText;
    };

    void init(int rowCount) override;
    // A row outside the table is ignored.
    void setRowData(int row, int linkId, const QString &linkName, int stationId, int status,
                    int replacedStationId, const QString &errorText) override;

    bool showRequested() const override { return m_showRequested; }
    void setShowRequested(bool requested) override { m_showRequested = requested; }
    bool screenSaverActive() const override { return m_screenSaverActive; }
    void setScreenSaverActive(bool active) { m_screenSaverActive = active; }

    bool isShown() const override { return m_shown; }
    void show() override { m_shown = true; }
    void hide() override { m_shown = false; }

    QObject *requestSource() override { return nullptr; }
    QWidget *widget() override { return nullptr; }

    const QVector<Row> &rows() const { return m_rows; }

private:
    QVector<Row> m_rows;
    bool m_showRequested = false;
    bool m_screenSaverActive = false;
    bool m_shown = false;
};

#endif // SUBLINKINFORMATIONTABLE_H
