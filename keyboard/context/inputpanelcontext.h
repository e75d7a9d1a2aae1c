#ifndef INPUTPANELCONTEXT_H
#define INPUTPANELCONTEXT_H

#include "applicationinputcontext.h"
#include "kaction.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QSize>
#include <QVariant>
#include <QWidget>

class CommunicatorCommand;
class InputPanel;
class KInputPanelEvent;
class KScreenControllerInterface;
class NumInputPanel;
class QKeyEvent;

// The application's input context: opens the on-screen keyboard a request
// asks for and delivers what the operator confirms.
//
// Requests come two ways. Screen widgets and services hand it a
// KInputPanelEvent: a text request (1001) opens the character keyboard and
// hands the text back through sendCharacterSignal; a tag request (1002)
// opens the keypad that suits the tag, showing its value scaled and with
// its decimal places, and writes the confirmed value back to the tag as a
// "WriteDataRead" action (an entry confirmed unchanged writes the bytes it
// was opened with; a text tag's bytes are Latin-1 both ways). Plain Qt
// input widgets (line edits, text edits, editable combo boxes, spin boxes)
// ask by a mouse release or a request for a software input panel while
// they have the focus; the context watches
// the whole application for those and puts the confirmed text into the
// widget. Their dynamic properties "BaseSystem", "minValue", "maxValue",
// "numType", "useStarChar" and "isClickArrowButton" steer the keyboard.
//
// Keyboards are top-level widgets built on first use, one per kind, kept
// until deleteAllInputPanel() or the context goes; one larger than the
// panel is shrunk to fit it; they are centred on the panel (the narrow
// portrait character form at the top). While one is
// open the application's "disablePaint" is set, so that blinking stops.
//
// The receiver of kActionSignal must run within the emit (a direct
// connection in the GUI thread): tag values are read through it. GUI
// thread only.
class InputPanelContext : public ApplicationInputContext
{
    Q_OBJECT

public:
    // The keyboard kinds generateInputPanel builds. Numeric kinds are also
    // their keys in the cache; character keyboards are kept under their
    // character type (1 to 6).
    enum Kind { CharacterKind = 4, DigitStringKind = 7, HexKind = 8, DecimalKind = 9, OctKind = 10, BcdKind = 11 };

    // Installs itself as an event filter on the application. Keyboards are
    // placed on and closed with the screens of `screens`.
    explicit InputPanelContext(KScreenControllerInterface *screens, QObject *parent = nullptr);
    ~InputPanelContext() override;

    void setFocusWidget(QWidget *widget) override;
    QWidget *focusWidget() const { return m_focusWidget; }
    bool filterEvent(const QEvent *event) override;

    // Takes the keyboard of `kind` from the cache or builds it, and makes
    // it the current one.
    InputPanel *generateInputPanel(int kind);
    InputPanel *currentInputPanel() const;
    // The visible keyboard, null when none is.
    InputPanel *currentVisibleInputPanel() const;
    QSize getPanelSize() const;
    // Places the keyboard on the panel and shows it.
    void updatePosition(QWidget *panel);
    void deleteAllInputPanel();

    // Where a keyboard of `keyboard` size goes on a `screen`: centred, or
    // centred at the top; never beyond the screen's top or left edge.
    static QPoint keyboardPosition(const QSize &screen, const QSize &keyboard, bool atTop);

    // Connects an asker of text requests to sendCharacterSignal, directly
    // (the map handed over is the context's own and holds the text only
    // during the call) and once.
    template<typename Receiver>
    QMetaObject::Connection connectTextRequest(const Receiver *receiver, void (Receiver::*slot)(QVariantMap *))
    {
        return connect(this, &InputPanelContext::sendCharacterSignal, receiver, slot,
                       Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
    }

public slots:
    // Barcode input: replaces the entry of the visible keyboard; false when
    // no keyboard is visible.
    bool setDataToCurrentVisibleInputPanel(QByteArray data);
    void saveFocusWidget(QWidget *oldFocus, QWidget *newFocus);

signals:
    void kActionSignal(KACTION_PACKDATA package);
    // A confirmed text request: the request's input information with the
    // text under "inpuText", valid during the call only.
    void sendCharacterSignal(QVariantMap *infoMap);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void enableScreenContainer();
    void sendCharacter(const QString &character);
    void sendKeyEvent(QKeyEvent *keyEvent);

private:
    bool openForTextRequest(const KInputPanelEvent &request);
    bool openForTagRequest(const KInputPanelEvent &request);
    QString openNumericKeypad(int tagId, int dataType);
    QString openTextKeyboard(int tagId);
    bool openForFocusWidget(int eventType);
    void finishOpening(InputPanel *panel);

    InputPanel *buildInputPanel(int kind, const QSize &panelSize);
    void refreshRange(InputPanel *panel, int kind);
    // The steering values of a numeric keypad: the focus widget's dynamic
    // property of that name, else the request's.
    QVariant steering(const char *name) const;
    QSize screenSize();

    // The device command of a tag, with a recipe tag's field filled in.
    CommunicatorCommand tagCommand(int tagId, bool forWrite) const;
    QByteArray readTag(const CommunicatorCommand &command, int linkId);

    void writeTag(const QString &character);
    // The tag's bytes of a changed entry, scaled back; false, with the
    // operator told, when it does not fit the tag.
    bool encodeEntry(int tag, int dataType, const QString &character, QByteArray &bytes);
    void notifyTag();
    void refuseOutOfRange();
    void deliverToFocusTarget(const QString &character);
    // False, with a warning, when no one listens to `signal`.
    bool hasReceiver(const QMetaMethod &signal, const char *what) const;

    QHash<int, QPointer<InputPanel>> m_inputPanels;
    int m_currentKey = 0;
    QPointer<QWidget> m_focusWidget;
    QPointer<QWidget> m_focusTarget;
    QPointer<KScreenControllerInterface> m_screenController;
    int m_panelWidth = -1;
    int m_panelHeight = -1;
    QVariantMap m_inputInfo;
    int m_requestType = 0;
    // What a tag request's keyboard opened with: the text shown and the
    // tag's bytes it came from. An entry confirmed unchanged writes those
    // bytes back as they were, neither rounded through scale and offset
    // nor re-encoded.
    QString m_openedText;
    QByteArray m_openedBytes;
};

#endif // INPUTPANELCONTEXT_H
