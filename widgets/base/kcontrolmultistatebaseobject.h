#ifndef KCONTROLMULTISTATEBASEOBJECT_H
#define KCONTROLMULTISTATEBASEOBJECT_H

#include "kaction.h"
#include "kcontrolinterface.h"
#include "kcontrolsupport.h"
#include "kcolorthememultistatewidget.h"

class KCompiledData;

// The compiled record of a widget with a look per state; the states' looks
// travel in the concrete widget's record.
struct armKControlMultiStateBaseObject
{
    armControlHead head;
    int nullStateImage = -1;  // pool pixmap
};
static_assert(sizeof(armKControlMultiStateBaseObject) == 48, "multi-state record size");

// The base of every screen widget whose look follows a state number. Like
// the single-state base it asks the host before it operates and is denied
// when nobody answers.
class KControlMultiStateBaseObject : public KColorThemeMultiStateWidget,
                                     public KControlInterface,
                                     public KActionSignalEmitter,
                                     public KKeyBindInterface,
                                     public KKeyNavigationInterface
{
    Q_OBJECT
    Q_INTERFACES(KControlInterface KActionSignalEmitter KKeyBindInterface KKeyNavigationInterface)
    Q_PROPERTY(int activationTag READ getActivationTag WRITE setActivationTag)
    Q_PROPERTY(int activationTagStatus READ getActivationTagStatus WRITE setActivationTagStatus)
    Q_PROPERTY(KControl::SecurityDisplayMode securityMode READ getSecurityDisplayMode WRITE setSecurityDisplayMode)
    Q_PROPERTY(QString AccessGroup READ _readAccessGroupProperty WRITE _writeAccessGroupProperty)
    Q_PROPERTY(QString __zqeditor_p_widget_stream READ _widgetStreamExport WRITE _widgetStreamImport)
    Q_PROPERTY(QString keyBind READ getKeyBind WRITE setKeyBind)

public:
    explicit KControlMultiStateBaseObject(QWidget *parent = nullptr, int states = 1);

    QSize minimumSizeHint() const override { return QSize(81, 29); }

    KTMData &stateData(int state) { return d->getDataWithInsert(state); }

    virtual QString _widgetStreamExport();
    virtual void _widgetStreamImport(QString text);
    virtual void widgetStreamExport(KDataStream &stream);
    // Settings written at stream version 6 or below have the older list layout.
    virtual void widgetStreamImport(KDataStream &stream);
    void connectkActions(QObject *receiver, const char *slot) override;
    void compileDataExport(KDataStream &stream) override;
    virtual void compileDataExport(KCompiledData *pool, armKControlMultiStateBaseObject *record);
    void initWidget(KDataStream &stream) override;
    virtual void initWidget(KCompiledData *pool, armKControlMultiStateBaseObject *record);
    // Paints the null-state image over the whole widget; the image is asked
    // of the pool once.
    virtual void paintNullState(QPaintEvent *event);

    void rescaleFont(double factor) override;

    bool askSecurityPass();
    bool askSecurityDirectPass();

    // The picture a widget shows when its value matches none of its states.
    static QPixmap questionMarkImage();

signals:
    void statusChanged(int state);
    void statusChanged(KACTION_PACKDATA action);
    void isSecurityPassSignal(bool &pass);
    void isSecurityDirectPassSignal(bool &pass);
    void KActionSignal(KACTION_PACKDATA action);

private:
    bool m_securityPass = false;
};

#endif // KCONTROLMULTISTATEBASEOBJECT_H
