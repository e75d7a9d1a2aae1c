#include "kactiondialog.h"
#include "macrodialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextCodec>
#include <QTimer>

#include <list>
#include <map>

#include <gtest/gtest.h>

// The editor's main window, as the dialog looks for it by class name.
class DockedMainWindow : public QWidget
{
    Q_OBJECT
};

namespace {

// An offered action whose parameter editor, when it has one, is a line
// edit for the parameter "value".
class FakeAction : public KActionWidgetInterface
{
public:
    FakeAction(const QString &service, const QString &name, const QString &number, bool withEditor)
        : m_service(service), m_name(name), m_number(number), m_withEditor(withEditor)
    {
    }

    QWidget *createParameterEditor(QObject *context) override
    {
        contexts.append(context);
        return m_withEditor ? new QLineEdit : nullptr;
    }
    QString actionName() const override { return m_name; }
    QString serviceName() const override { return m_service; }
    QString itemNumber() const override { return m_number; }
    void loadParameters(QWidget *editor, QMap<QString, QVariant> parameters) override
    {
        loaded.append(parameters);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setText(parameters.value(QStringLiteral("value")).toString());
    }
    QMap<QString, QVariant> readParameters(QWidget *editor) override
    {
        readEditors.append(editor);
        auto *line = qobject_cast<QLineEdit *>(editor);
        return line ? QMap<QString, QVariant>{{QStringLiteral("value"), line->text()}} : QMap<QString, QVariant>();
    }

    QList<QObject *> contexts;
    QList<QMap<QString, QVariant>> loaded;
    QList<QWidget *> readEditors;

private:
    QString m_service, m_name, m_number;
    bool m_withEditor;
};

class FakeEntry : public KActionServiceEntry
{
public:
    explicit FakeEntry(const QString &name) : m_name(name) {}
    const QString &displayName() const override { return m_name; }

private:
    QString m_name;
};

class FakeRegistry : public KActionServiceInterface
{
public:
    QList<KActionWidgetInterface *> actionItems(const QString &service) override
    {
        QList<KActionWidgetInterface *> items;
        for (FakeAction &action : actions[service])
            items.append(&action);
        return items;
    }
    KActionServiceEntry *serviceEntry(const QString &service) override
    {
        const auto entry = entries.find(service);
        return entry == entries.end() ? nullptr : &entry->second;
    }
    QStringList serviceNames() override { return names; }

    QStringList names;
    std::map<QString, std::list<FakeAction>> actions;
    std::map<QString, FakeEntry> entries;
};

// The registry is the editor's, registered for the test's lifetime.
class ActionDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registry.names = QStringList{QStringLiteral("screen"), QStringLiteral("macro")};
        registry.actions[QStringLiteral("screen")].emplace_back(QStringLiteral("ScreenProcessor"),
                                                                QStringLiteral("ChangeScreen"), QStringLiteral("1"), true);
        registry.actions[QStringLiteral("screen")].emplace_back(QStringLiteral("ScreenProcessor"),
                                                                QStringLiteral("CloseScreen"), QStringLiteral("2"), false);
        registry.actions[QStringLiteral("macro")].emplace_back(QStringLiteral("MacroProcessor"),
                                                               QStringLiteral("RunMacro"), QStringLiteral("1"), true);
        registry.entries.emplace(QStringLiteral("screen"), FakeEntry(QStringLiteral("Screens")));
        registry.entries.emplace(QStringLiteral("macro"), FakeEntry(QStringLiteral("Macros")));
        KActionServiceInterface::setInstance(&registry);
    }
    void TearDown() override { KActionServiceInterface::setInstance(nullptr); }

    FakeAction &item(const char *service, int index)
    {
        auto it = registry.actions[QLatin1String(service)].begin();
        std::advance(it, index);
        return *it;
    }

    static QStringList labels(QWidget *widget)
    {
        QStringList texts;
        for (QLabel *label : widget->findChildren<QLabel *>())
            texts.append(label->text());
        return texts;
    }

    FakeRegistry registry;
};

TEST_F(ActionDialogTest, OneBoxPerOfferedActionWithItsKactionProperty)
{
    KactionDialog dialog;
    KActionItemList *list = dialog.itemList();
    ASSERT_EQ(list->checkBoxes().size(), 3);
    const QStringList expected{"ScreenProcessor:ChangeScreen", "ScreenProcessor:CloseScreen", "MacroProcessor:RunMacro"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list->checkBoxes().at(i)->property("kaction").toString(), expected.at(i));
        EXPECT_FALSE(list->checkBoxes().at(i)->isChecked());
    }
    EXPECT_EQ(list->checkBoxes().at(0)->text(), QStringLiteral("ChangeScreen"));
    EXPECT_EQ(labels(&dialog), (QStringList{"<B>Screens</B>", "<B>Macros</B>"}));
    ASSERT_NE(list->editors().at(0), nullptr);
    EXPECT_EQ(list->editors().at(1), nullptr);
    EXPECT_EQ(list->editors().at(0)->parentWidget(), &dialog);
    EXPECT_FALSE(list->editors().at(0)->isEnabled());
}

TEST_F(ActionDialogTest, AnEmptyRegistryLeavesTheButtonsAndAnEmptyAction)
{
    registry.names.clear();
    KactionDialog dialog;
    EXPECT_TRUE(dialog.itemList()->checkBoxes().isEmpty());
    QStringList buttons;
    for (QPushButton *button : dialog.findChildren<QPushButton *>())
        buttons.append(button->text());
    EXPECT_EQ(buttons, (QStringList{"MacroEditor", "OK", "Cancel"}));
    EXPECT_EQ(dialog.findChildren<QFrame *>().size() - dialog.findChildren<QLabel *>().size(), 1);
    EXPECT_TRUE(dialog.getSetting().isNone());
}

TEST_F(ActionDialogTest, WithoutARegistryNothingIsOffered)
{
    KActionServiceInterface::setInstance(nullptr);
    KactionDialog dialog;
    KactionWidget widget;
    EXPECT_TRUE(dialog.itemList()->checkBoxes().isEmpty());
    EXPECT_TRUE(widget.getSetting().isNone());
}

TEST_F(ActionDialogTest, AServiceWithoutAnEntryIsHeadedByItsName)
{
    registry.entries.erase(QStringLiteral("macro"));
    KactionDialog dialog;
    EXPECT_EQ(labels(&dialog), (QStringList{"<B>Screens</B>", "<B>macro</B>"}));
}

TEST_F(ActionDialogTest, ClickingABoxEnablesItsEditorAndTheWidgetTellsIt)
{
    KactionWidget widget;
    widget.show();
    QSignalSpy chosen(&widget, &KactionWidget::actionChosen);
    QCheckBox *box = widget.itemList()->checkBoxes().at(0);
    QWidget *editor = widget.itemList()->editors().at(0);
    box->click();
    EXPECT_TRUE(editor->isEnabled());
    box->click();
    EXPECT_FALSE(editor->isEnabled());
    widget.itemList()->checkBoxes().at(1)->click();
    EXPECT_EQ(chosen.count(), 3);
    EXPECT_EQ(labels(&widget), (QStringList{"<B>screen</B>", "<B>macro</B>"}));
}

TEST_F(ActionDialogTest, GetSettingKeysTheCheckedItemsWithContextZero)
{
    KactionDialog dialog;
    dialog.itemList()->checkBoxes().at(0)->click();
    qobject_cast<QLineEdit *>(dialog.itemList()->editors().at(0))->setText(QStringLiteral("Start"));
    dialog.itemList()->checkBoxes().at(1)->click();
    const KAction action = dialog.getSetting();
    EXPECT_EQ(action.getSetting().keys(),
              (QStringList{"0@KActionService:ScreenProcessor:ChangeScreen:1",
                           "0@KActionService:ScreenProcessor:CloseScreen:2"}));
    EXPECT_EQ(action.getServiceItem(QStringLiteral("ScreenProcessor"), QStringLiteral("ChangeScreen"),
                                    QStringLiteral("1"), QStringLiteral("0"))
                      .value(QStringLiteral("value")),
              QVariant(QStringLiteral("Start")));
    const FakeAction &closeScreen = item("screen", 1);
    ASSERT_EQ(closeScreen.readEditors.size(), 1);
    EXPECT_EQ(closeScreen.readEditors.first(), nullptr);
}

TEST_F(ActionDialogTest, SetKActiontoUiChecksLoadsAndStaysSilent)
{
    KactionWidget widget;
    QSignalSpy chosen(&widget, &KactionWidget::actionChosen);
    KAction shown;
    QMap<QString, QVariant> parameters{{QStringLiteral("value"), QStringLiteral("Main")}};
    shown.addServiceItem(QStringLiteral("MacroProcessor"), QStringLiteral("RunMacro"), QStringLiteral("1"), parameters,
                         QStringLiteral("0"));
    // Not offered: not shown and not kept.
    shown.addServiceItem(QStringLiteral("AlarmProcessor"), QStringLiteral("Ack"), QStringLiteral("1"), parameters,
                         QStringLiteral("0"));
    widget.setKActiontoUi(shown);
    KActionItemList *list = widget.itemList();
    EXPECT_TRUE(list->checkBoxes().at(2)->isChecked());
    EXPECT_TRUE(list->editors().at(2)->isEnabled());
    EXPECT_EQ(qobject_cast<QLineEdit *>(list->editors().at(2))->text(), QStringLiteral("Main"));
    EXPECT_FALSE(list->checkBoxes().at(0)->isChecked());
    EXPECT_EQ(chosen.count(), 0);

    widget.setKActiontoUi(KAction());
    EXPECT_TRUE(list->checkBoxes().at(2)->isChecked()) << "an empty action leaves the boxes as they are";
    const KAction back = widget.getSetting();
    EXPECT_EQ(back.getSetting().keys(), QStringList{"0@KActionService:MacroProcessor:RunMacro:1"});
}

TEST_F(ActionDialogTest, TheContextIsTheMainWindowOrTheEmbeddersObject)
{
    QWidget plainParent;
    KactionDialog orphan(&plainParent);
    EXPECT_EQ(item("screen", 0).contexts.last(), nullptr);

    DockedMainWindow window;
    QWidget dock(&window);
    KactionDialog docked(&dock);
    EXPECT_EQ(item("screen", 0).contexts.last(), &window);

    QObject context;
    KactionWidget embedded(&context, nullptr);
    EXPECT_EQ(item("screen", 0).contexts.last(), &context);
    EXPECT_TRUE(embedded.findChildren<QPushButton *>().isEmpty());
}

TEST_F(ActionDialogTest, NoProcessWideCodecIsSet)
{
    QTextCodec *locale = QTextCodec::codecForLocale();
    const QByteArray name = locale->name();
    KactionDialog dialog;
    KactionWidget widget;
    widget.utf8Encode();
    EXPECT_EQ(QTextCodec::codecForLocale(), locale) << name.constData();
}

TEST_F(ActionDialogTest, TheMacroEditorButtonOpensTheMacroDialogModally)
{
    KactionDialog dialog;
    dialog.show();
    QPushButton *macros = nullptr;
    for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
        if (button->text() == QLatin1String("MacroEditor"))
            macros = button;
    }
    ASSERT_NE(macros, nullptr);
    bool wasOpen = false;
    QTimer::singleShot(0, &dialog, [&] {
        MacroDialog *open = dialog.macroDialog();
        wasOpen = open && open->isVisible() && open->isModal() && open->parentWidget() == &dialog;
        if (open)
            open->reject();
    });
    macros->click();
    EXPECT_TRUE(wasOpen);
    EXPECT_EQ(dialog.macroDialog(), nullptr);
    EXPECT_TRUE(dialog.findChildren<MacroDialog *>().isEmpty());
}

} // namespace

#include "tst_kactiondialog.moc"
