#ifndef KCOMMANDBUTTON_H
#define KCOMMANDBUTTON_H

#include "armbool.h"
#include "buttonpress.h"
#include "kcontrolmultistatebaseobject.h"
#include "ktwostatebuttonface.h"
#include "ktwostatefaceediting.h"

// The compiled record of the command button.
struct armKCommandButton
{
    int clickAction = -1;  // pool text of the action
    int unused = -1;
    int delayActionTime = 0;
    int confirmActionTime = 0;
    armBool useActionConfirm = false;
    armBool clickDelay = false;
    char padding[2] = {0, 0};
    armTwoStateButtonFace face;
    armKColorThemeMultiStateObjectBase_P theme;
    armKControlMultiStateBaseObject base;
};
static_assert(sizeof(armKCommandButton) == 1256, "command button record size");
static_assert(offsetof(armKCommandButton, face) == 20 && offsetof(armKCommandButton, theme) == 1196
                  && offsetof(armKCommandButton, base) == 1208,
              "command button record layout");

// A push button that performs its click action when it is released after
// an accepted press; it shows state 1 while it is held.
class KCommandButton : public KControlMultiStateBaseObject, public KTwoStateFaceEditing
{
    Q_OBJECT
    Q_PROPERTY(KAction ClickAction READ readClickAction WRITE writeClickAction)
    Q_PROPERTY(int delayActionTime READ getDelayActionTime WRITE setDelayActionTime)
    Q_PROPERTY(int confirmActionTime READ getConfirmActionTime WRITE setConfirmActionTime)
    Q_PROPERTY(bool useActionConfirm READ useActionConfirm WRITE setUseActionConfirm)
    Q_PROPERTY(bool clickDelay READ useClickDelay WRITE setClickDelay)
    // Designer side: the text of each state, compiled for every language.
    Q_PROPERTY(QString text0 READ text0 WRITE setText0 DESIGNABLE false)
    Q_PROPERTY(QString text1 READ text1 WRITE setText1 DESIGNABLE false)

public:
    explicit KCommandButton(QWidget *parent = nullptr);
    ~KCommandButton() override;

    KAction readClickAction() const { return m_clickAction; }
    void writeClickAction(const KAction &action) { m_clickAction = action; }
    QString text0() const { return m_face.sourceText(0); }
    void setText0(const QString &text) { m_face.setSourceText(0, text); }
    QString text1() const { return m_face.sourceText(1); }
    void setText1(const QString &text) { m_face.setSourceText(1, text); }

    void compileDataExport(KDataStream &stream) override;
    void initWidget(KDataStream &stream) override;

    KTwoStateButtonFace &face() { return m_face; }
    QList<int> getTags() override { return {getActivationTag()}; }
    void setTags(QList<int> &ids) override;
    virtual QList<int> getUsedTagId(int kind);
    bool canNavigate() override { return true; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // A completed press let go, before the click action runs: the action
    // may end the screen and this button with it.
    virtual void released() {}

protected slots:
    void delayLabelTimeUp();
    void delayMouseReleaseNullEvent();
    void delayMouseReleaseEvent();

private:
    KTwoStateButtonFace m_face;
    KAction m_clickAction;
    qint64 m_lastPressTime = 0;
    int m_clickDelayInterval = 200;
    KACTION_PACKDATA m_clickMap;
    bool m_clickMapTaken = false;
    ButtonPress::HeldPress m_press;
};

#endif // KCOMMANDBUTTON_H
