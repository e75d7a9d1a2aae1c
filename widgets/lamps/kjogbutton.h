#ifndef KJOGBUTTON_H
#define KJOGBUTTON_H

#include "armbool.h"
#include "buttonpress.h"
#include "communicatorcommand.h"
#include "kcontrolmultistatebaseobject.h"
#include "ktwostatebuttonface.h"
#include "ktwostatefaceediting.h"

#include <QTimer>

// The compiled record of the jog button.
struct armKJogButtonData
{
    int tag = -1;
    int delayActionTime = 0;
    int confirmActionTime = 0;
    armBool useActionConfirm = false;
    char padding[3] = {0, 0, 0};
    double frequency = 0;  // the jog period in seconds
    armTwoStateButtonFace face;
    armKColorThemeMultiStateObjectBase_P theme;
    armKControlMultiStateBaseObject base;
    char tailPadding[4] = {0, 0, 0, 0};
};
static_assert(sizeof(armKJogButtonData) == 1264, "jog button record size");
static_assert(offsetof(armKJogButtonData, frequency) == 16 && offsetof(armKJogButtonData, face) == 24
                  && offsetof(armKJogButtonData, theme) == 1200 && offsetof(armKJogButtonData, base) == 1212,
              "jog button record layout");

// A push button that jogs its tag while held: one write per period,
// alternating 1 and 0, sent without read-back through link control. The
// release writes nothing; the tag keeps the last value written.
class KJogButton : public KControlMultiStateBaseObject, public KTwoStateFaceEditing
{
    Q_OBJECT
    Q_PROPERTY(int tagID READ tagID WRITE setTagID)
    Q_PROPERTY(int delayActionTime READ getDelayActionTime WRITE setDelayActionTime)
    Q_PROPERTY(int confirmActionTime READ getConfirmActionTime WRITE setConfirmActionTime)
    Q_PROPERTY(bool useActionConfirm READ useActionConfirm WRITE setUseActionConfirm)
    Q_PROPERTY(double frequency READ getFrequency WRITE setFrequency)
    // Designer side: the text of each state, compiled for every language.
    Q_PROPERTY(QString text0 READ text0 WRITE setText0 DESIGNABLE false)
    Q_PROPERTY(QString text1 READ text1 WRITE setText1 DESIGNABLE false)

public:
    // No jog period is shorter: a shorter one floods the link's write
    // queue and starves every other write.
    static constexpr int MinimumPeriodMs = 50;
    static constexpr double DefaultFrequency = 0.5;

    explicit KJogButton(QWidget *parent = nullptr);
    // A button destroyed while held is released first.
    ~KJogButton() override;

    int tagID() const { return m_tagId; }
    void setTagID(int id);
    // The jog period in seconds; a new one takes effect at the next press.
    double getFrequency() const { return m_frequency; }
    void setFrequency(double seconds) { m_frequency = seconds; }
    // The timer interval of a period: whole milliseconds, at least
    // MinimumPeriodMs.
    static int periodMs(double seconds);
    QString text0() const { return m_face.sourceText(0); }
    void setText0(const QString &text) { m_face.setSourceText(0, text); }
    QString text1() const { return m_face.sourceText(1); }
    void setText1(const QString &text) { m_face.setSourceText(1, text); }

    KTwoStateButtonFace &face() { return m_face; }
    CommunicatorCommand *command() { return &m_command; }
    bool isJogging() const { return m_jogTimer.isActive(); }
    int jogInterval() const { return m_jogTimer.interval(); }

    void compileDataExport(KDataStream &stream) override;
    void initWidget(KDataStream &stream) override;

    QList<int> getTags() override { return {getActivationTag(), m_tagId}; }
    void setTags(QList<int> &ids) override;
    QList<int> getUsedTagId(int kind);
    QVector<int> getI18nStringIds() override { return QVector<int>(2, 0); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

protected slots:
    void delayLabelTimeUp();
    void delayMouseReleaseEvent();
    void joggingFunction();

private:
    KTwoStateButtonFace m_face;
    int m_tagId = -1;
    CommunicatorCommand m_command = CommunicatorCommand::defaultCommand();
    double m_frequency = DefaultFrequency;
    QTimer m_jogTimer;
    int m_phase = 0;
    ButtonPress::HeldPress m_press;
};

#endif // KJOGBUTTON_H
