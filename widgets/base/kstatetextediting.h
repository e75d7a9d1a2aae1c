#ifndef KSTATETEXTEDITING_H
#define KSTATETEXTEDITING_H

#include "i18nstring.h"
#include "kcontrolmultistateobjectpropertyeditor.h"
#include "richtextcontrolinterface.h"

#include <QVector>

// What the editor changes on the states of a multi-state control, per
// state: text, its position, alignment, colours and font, icon and its
// position, all kept by the control's state table `States`.
template <typename States>
class KStateTextEditing : public KControlMultiStateObjectPropertyEditor, public RichTextControlInterface
{
public:
    // The table may still be under construction; it is used only later.
    explicit KStateTextEditing(States &states) : m_edited(states) {}

    void setText(const QString &text, int state) override { m_edited.setText(text, state); }
    QString getText(int state) override { return m_edited.getText(state); }
    void setTextPosition(const QPoint &position, int state) override { m_edited.setTextPosition(position, state); }
    QPoint getTextPosition(int state) override { return m_edited.getTextPosition(state); }
    void setKIcon(const KIcon &icon, int state) override { m_edited.setKIcon(icon, state); }
    KIcon getKIcon(int state) override { return m_edited.getKIcon(state); }
    void setIconPosition(const QPoint &position, int state) override { m_edited.setIconPosition(position, state); }
    QPoint getIconPosition(int state) override { return m_edited.getIconPosition(state); }
    void setTextAlignment(KMultiStateControlEnums::TextAlignment alignment, int state) override
    {
        m_edited.setTextAlignment(alignment, state);
    }
    KMultiStateControlEnums::TextAlignment textAlignment(int state) override
    {
        return KMultiStateControlEnums::TextAlignment(m_edited.textAlignment(state));
    }

    KColor fontColor(int state) override { return KColor(m_edited.fontColor(state)); }
    KColor bkfontColor(int state) override { return KColor(m_edited.bkfontColor(state)); }
    void setFontColor(KColor &color, int state) override { m_edited.setFontColor(color, state); }
    void setBKFontColor(KColor &color, int state) override { m_edited.setBKFontColor(color, state); }
    QFont stateFont(int state) override { return m_edited.stateFont(state); }
    void setStateFont(QFont &font, int state) override { m_edited.setStateFont(font, state); }
    int currentRichTextControlState() override { return m_edited.shownState(); }
    int maxRichTextControlState() override { return m_edited.stateCount(); }

    // The state texts as the control's translatable texts: the text of
    // state n has the id n and reads the same in every language.
    QVector<int> stateTextIds() const
    {
        QVector<int> ids(m_edited.stateCount());
        for (int state = 0; state < ids.size(); ++state)
            ids[state] = state;
        return ids;
    }
    I18nString stateI18nString(int id) const
    {
        I18nString text;
        if (id < 0 || id >= m_edited.stateCount())
            return text;
        for (int slot = 0; slot < I18nString::Slots; ++slot)
            text.setString(slot, m_edited.getText(id));
        return text;
    }
    // Any language writes the one text of the state; an id past the
    // states is ignored.
    void setStateI18nString(int id, const QString &text)
    {
        if (id >= 0 && id < m_edited.stateCount())
            m_edited.setText(text, id);
    }

private:
    States &m_edited;
};

#endif // KSTATETEXTEDITING_H
