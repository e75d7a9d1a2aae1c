/*
 * Keeps the table of security words and finds each text by key and language or by word id. The
 * constructor enters every known key, and later changes go only to entries that exist, so the set
 * of keys stays fixed. loadDefaults starts the table afresh from the resource, so it has to run
 * before applySaved, or the saved words are lost. word() reads the result in the current language.
 */
#include "securitywords.h"

#include "abstracti18nengine.h"
#include "kcsvloader.h"
#include "kdatastream.h"

#include <QtDebug>

// Outside any namespace: the macro declares the resource's init function.
static void initResources()
{
    // A resource linked in from a static library is not registered until this macro has run, so it
    // comes before the file is opened.
    Q_INIT_RESOURCE(securitylogservice);
}

namespace {

const QString DefaultWordsResource = QStringLiteral(":/seucrity/securitydefaultwords.txt");

// An empty list means the resource could not be opened; loadDefaults then leaves the words without
// texts.
QList<QStringList> defaultWordRows()
{
    initResources();
    KCSVLoader loader;
    loader.setAskFormatEachTime(false);
    if (!loader.openFile(DefaultWordsResource))
        return {};
    return loader.fileContent();
}

} // namespace

// The entries must exist from the start, because the modify functions look a key up and never
// insert one.
SecurityWords::SecurityWords()
{
    for (const QString &key : keys())
        m_words.insert(key, I18nStringLite());
}

// m_words sorts by key, so ids() follows another order than this list: "Login" is first here,
// while the text beginning "After @sec_var" is first in the map.
QStringList SecurityWords::keys()
{
    return {SECURITY_LOGIN,
            SECURITY_USER_NAME,
            SECURITY_PASSWORD,
            SECURITY_CHANGE_PASSWORD,
            SECURITY_OK,
            SECURITY_CANCEL,
            SECURITY_ENTER_USER_ID,
            SECURITY_ENTER_PASSWORD,
            SECURITY_MESSAGE_1,
            SECURITY_MESSAGE_2,
            SECURITY_OLD_PASSWORD,
            SECURITY_NEW_PASSWORD,
            SECURITY_USERID_COLON,
            SECURITY_PASSWORD_COLON,
            SECURITY_RE_ENTER,
            SECURITY_MESSAGE_3,
            SECURITY_MESSAGE_4,
            SECURITY_MESSAGE_5,
            SECURITY_MESSAGE_6,
            SECURITY_MESSAGE_7,
            SECURITY_CONTINUE,
            SECURITY_MESSAGE_8,
            SECURITY_MESSAGE_9,
            SECURITY_NEW,
            SECURITY_EDIT,
            SECURITY_OTHER,
            SECURITY_Close,
            SECURITY_EDITUSERS,
            SECURITY_NEWUSER,
            SECURITY_GROUP1,
            SECURITY_EDIT_USER_GROUP,
            SECURITY_HIDDEN_USER,
            SECURITY_GROUP2,
            SECURITY_MODIFY_USER};
}

void SecurityWords::loadDefaults()
{
    for (const QString &key : keys())
        m_words.insert(key, I18nStringLite());

    const QList<QStringList> rows = defaultWordRows();
    if (rows.isEmpty())
        return;
    // The header names each column's language; the built-in languages of a
    // new engine are the ones the resource can name.
    const AbstractI18NEngine languages;
    const QStringList header = rows.first();
    for (int column = 0; column < header.size(); ++column) {
        // A column whose heading is not a listed language is skipped as a whole.
        const int language = languages.listedLocaleIndex(header.at(column));
        if (language < 0)
            continue;
        for (int r = 1; r < rows.size(); ++r) {
            const QStringList &row = rows.at(r);
            const QString key = row.value(0);
            // Runs once per recognised column, so with three such columns an unknown key is logged
            // three times.
            auto word = m_words.find(key);
            if (word == m_words.end()) {
                qDebug().noquote() << "There is no key" << QStringLiteral("\"%1\"").arg(key)
                                   << "while initializing security language";
                continue;
            }
            // value() gives an empty string where a row is shorter than the header: with two cells
            // under four columns, columns 2 and 3 are set to empty texts.
            word->setString(language, row.value(column));
        }
    }
}

// Goes through modify, so saved keys that are no longer known are dropped, and known keys absent
// from the bytes keep their present word.
void SecurityWords::applySaved(const QByteArray &bytes)
{
    QMap<QString, I18nStringLite> words;
    KDataStream in(bytes);
    in >> words;
    modify(words);
}

QByteArray SecurityWords::saved() const
{
    QByteArray bytes;
    KDataStream out(&bytes, KDataStream::Write);
    out << m_words;
    return bytes;
}

// The language is looked up on each call, so a switch shows the next time a word is asked for;
// texts already handed out do not change.
QString SecurityWords::word(const QString &key) const
{
    AbstractI18NEngine *engine = AbstractI18NEngine::getInstance();
    const int language = engine->findLocaleIndex(engine->findCurrentLocaleName());
    const QString text = m_words.value(key).string(language);
    return text.isEmpty() ? key : text;
}

void SecurityWords::modify(const QString &key, const QString &text, int language)
{
    auto word = m_words.find(key);
    if (word != m_words.end())
        word->setString(language, text);
}

void SecurityWords::modify(const QString &key, const I18nStringLite &word)
{
    auto existing = m_words.find(key);
    if (existing != m_words.end())
        *existing = word;
}

void SecurityWords::modify(const QMap<QString, I18nStringLite> &words)
{
    for (auto it = words.cbegin(); it != words.cend(); ++it)
        modify(it.key(), it.value());
}

QVector<int> SecurityWords::ids() const
{
    QVector<int> ids;
    for (const I18nStringLite &word : m_words)
        ids.append(word.getId());
    return ids;
}

// Returns a copy, so changing it leaves the table as it was; setText changes the stored word.
I18nStringLite SecurityWords::byId(int id) const
{
    for (const I18nStringLite &word : m_words) {
        if (word.getId() == id)
            return word;
    }
    return I18nStringLite();
}

void SecurityWords::setText(int id, int language, const QString &text)
{
    // The loop variable must be a reference, or the text would be set on a copy. An unknown id
    // changes nothing.
    for (I18nStringLite &word : m_words) {
        if (word.getId() == id) {
            word.setString(language, text);
            return;
        }
    }
}
