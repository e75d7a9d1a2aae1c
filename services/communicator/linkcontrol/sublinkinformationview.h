#ifndef SUBLINKINFORMATIONVIEW_H
#define SUBLINKINFORMATIONVIEW_H

#include <QString>

class QObject;
class QWidget;

// The operator's view of the stations of all links, one row per station,
// as the link information fills and shows it. The sub-link information
// window of the UI library implements it and registers its factory at
// start-up; without one the rows are kept in a SublinkInformationTable.
class SublinkInformationView
{
public:
    using Factory = SublinkInformationView *(*)();

    virtual ~SublinkInformationView();

    virtual void init(int rowCount) = 0;
    virtual void setRowData(int row, int linkId, const QString &linkName, int stationId, int status,
                            int replacedStationId, const QString &errorText) = 0;

    // The operator or an action asked for the view.
    virtual bool showRequested() const = 0;
    virtual void setShowRequested(bool requested) = 0;
    // While the screen saver runs the view stays as it is.
    virtual bool screenSaverActive() const = 0;

    virtual bool isShown() const = 0;
    virtual void show() = 0;
    virtual void hide() = 0;

    // The object that emits the operator's requests toggleConnection(int,int)
    // and changeStationID(int,int,int); null when there is none.
    virtual QObject *requestSource() = 0;
    // The window; null without one.
    virtual QWidget *widget() = 0;

    // A new view from the registered factory, else a SublinkInformationTable.
    static SublinkInformationView *create();
    // Null unregisters.
    static void setFactory(Factory factory);
};

#endif // SUBLINKINFORMATIONVIEW_H
