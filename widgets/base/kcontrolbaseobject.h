#ifndef KCONTROLBASEOBJECT_H
#define KCONTROLBASEOBJECT_H

#include "armbool.h"
#include "armrecords.h"
#include "kaction.h"
#include "kcolorthemewidget.h"
#include "kcontrolinterface.h"
#include "kcontrolsupport.h"

class KCompiledData;

// The compiled record of a widget with one look.
struct armKControlBaseObject
{
    armControlHead head;
    int fillBrush = -1;       // pool brush
    int fillBrushBlink = -1;  // pool brush
    int linePen = -1;         // pool pen
    int linePenBlink = -1;
    int fontPen = -1;
    int fontPenBlink = -1;
    int fillBlinkTime = 0;    // ms
    int fontBlinkTime = 0;
    int lineBlinkTime = 0;
    armStyleOptionFrameV3 frame;
    armBool fillPhase = true;
    armBool linePhase = true;
    armBool fontPhase = true;
    armBool colorThemeEnabled = true;
    armBool primitiveStyle = false;
    char padding[3] = {0, 0, 0};
};
static_assert(sizeof(armKControlBaseObject) == 104, "single-state record size");
static_assert(offsetof(armKControlBaseObject, frame) == 80 && offsetof(armKControlBaseObject, fillPhase) == 96,
              "single-state record layout");

// The base of every screen widget with one look. Before it operates on a
// press a widget asks askSecurityPass(): the host's receiver answers through
// the security signal, and with no receiver connected the answer is no.
class KControlBaseObject : public KColorThemeWidget,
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
    explicit KControlBaseObject(QWidget *parent = nullptr, int unused = 0);

    QSize minimumSizeHint() const override { return QSize(81, 29); }

    virtual void widgetStreamExport(KDataStream &stream);
    virtual void widgetStreamImport(KDataStream &stream);
    virtual QString _widgetStreamExport();
    virtual void _widgetStreamImport(QString text);
    void connectkActions(QObject *receiver, const char *slot) override;
    void compileDataExport(KDataStream &stream) override;
    virtual void compileDataExport(KCompiledData *pool, armKControlBaseObject *record);
    void initWidget(KDataStream &stream) override;
    virtual void initWidget(KCompiledData *pool, armKControlBaseObject *record);

    void rescaleFont(double factor) override;

    // Asks the host whether the current user may operate this widget.
    bool askSecurityPass();
    bool askSecurityDirectPass();
    // Gates an operator's input on an inner widget: a press beeps; presses,
    // keys and the wheel go through only when the security gate grants them.
    // True when the event is to be swallowed; other events pass.
    bool refusesOperatorInput(const QEvent *event);

signals:
    void isSecurityPassSignal(bool &pass);
    void isSecurityDirectPassSignal(bool &pass);
    void KActionSignal(KACTION_PACKDATA action);

private:
    bool m_securityPass = false;
};

#endif // KCONTROLBASEOBJECT_H
