#ifndef SUBLINKINFORMATIONWINDOW_H
#define SUBLINKINFORMATIONWINDOW_H

#include "sublinkinformationview.h"
#include "sublinkinformationwidget.h"

// The sub-link information as a window on the panel: the link information
// of a process with a screen shows SublinkInformationWidget once install()
// has registered this view.
class SublinkInformationWindow : public SublinkInformationView
{
public:
    // Later link information objects get a window; call before link control
    // is created.
    static void install();

    void init(int rowCount) override { m_widget.init(rowCount); }
    void setRowData(int row, int linkId, const QString &linkName, int stationId, int status,
                    int replacedStationId, const QString &errorText) override
    {
        m_widget.setRowData(row, linkId, linkName, stationId, status, replacedStationId, errorText);
    }

    bool showRequested() const override { return m_widget.isShowRequested(); }
    void setShowRequested(bool requested) override { m_widget.setShowRequested(requested); }
    bool screenSaverActive() const override { return m_widget.isScreenSaverActive(); }

    bool isShown() const override { return m_widget.isVisible(); }
    void show() override { m_widget.show(); }
    void hide() override { m_widget.hide(); }

    QObject *requestSource() override { return &m_widget; }
    QWidget *widget() override { return &m_widget; }

private:
    SublinkInformationWidget m_widget;
};

#endif // SUBLINKINFORMATIONWINDOW_H
