#ifndef SECURITYWORDS_H
#define SECURITYWORDS_H

#include "i18nstringlite.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

// The keys of the customized security words; each is also the word's
// English text.
inline const QString SECURITY_LOGIN = QStringLiteral("Login");
inline const QString SECURITY_USER_NAME = QStringLiteral("User Name");
inline const QString SECURITY_PASSWORD = QStringLiteral("Password");
inline const QString SECURITY_CHANGE_PASSWORD = QStringLiteral("Change Password");
inline const QString SECURITY_OK = QStringLiteral("OK");
inline const QString SECURITY_CANCEL = QStringLiteral("Cancel");
inline const QString SECURITY_ENTER_USER_ID = QStringLiteral("Enter User ID");
inline const QString SECURITY_ENTER_PASSWORD = QStringLiteral("Enter Password");
inline const QString SECURITY_MESSAGE_1 = QStringLiteral("Please input a valid user id.");
inline const QString SECURITY_MESSAGE_2 = QStringLiteral("The User Name or Password is incorrect!");
inline const QString SECURITY_OLD_PASSWORD = QStringLiteral("Old Password");
inline const QString SECURITY_NEW_PASSWORD = QStringLiteral("New Password");
inline const QString SECURITY_USERID_COLON = QStringLiteral("UserID:");
inline const QString SECURITY_PASSWORD_COLON = QStringLiteral("Password:");
inline const QString SECURITY_RE_ENTER = QStringLiteral("Re-enter New Password");
inline const QString SECURITY_MESSAGE_3 = QStringLiteral("The old password box is empty.");
inline const QString SECURITY_MESSAGE_4 = QStringLiteral("The new password box is empty.");
inline const QString SECURITY_MESSAGE_5 = QStringLiteral("The re-enter new password box is empty.");
inline const QString SECURITY_MESSAGE_6 = QStringLiteral("The re-entered password does not match with the new password.");
inline const QString SECURITY_MESSAGE_7 = QStringLiteral("Old password is incorrect!");
inline const QString SECURITY_CONTINUE = QStringLiteral("continue");
inline const QString SECURITY_MESSAGE_8 = QStringLiteral(
    "After @sec_var seconds, the system will logout.\nIf you want to keep the status of \nlogin, press continue button.");
inline const QString SECURITY_MESSAGE_9 = QStringLiteral(
    "Please press \"Up/Down\" arrow key to select user ID, and press \"Enter\" to finsh the selection or press "
    "\"ESC\" to cancel the selection.");
inline const QString SECURITY_NEW = QStringLiteral("New");
inline const QString SECURITY_EDIT = QStringLiteral("Edit");
inline const QString SECURITY_OTHER = QStringLiteral("Other");
inline const QString SECURITY_Close = QStringLiteral("Close");
inline const QString SECURITY_EDITUSERS = QStringLiteral("Edit Users");
inline const QString SECURITY_NEWUSER = QStringLiteral("New User");
inline const QString SECURITY_GROUP1 = QStringLiteral("Group =>");
inline const QString SECURITY_EDIT_USER_GROUP = QStringLiteral("Edit User Group");
inline const QString SECURITY_HIDDEN_USER = QStringLiteral("Hidden User ID");
inline const QString SECURITY_GROUP2 = QStringLiteral("Group");
inline const QString SECURITY_MODIFY_USER = QStringLiteral("Modify User");

// The words every security dialog and message shows: a fixed set of keys,
// each with one text per project language, taken from the default-words
// resource and then from the words a project saved. GUI thread only.
class SecurityWords
{
public:
    // Every key, each word without texts yet.
    SecurityWords();

    // The keys in the order of the list above.
    static QStringList keys();

    // Every word anew (new ids), with the texts of the default-words resource.
    void loadDefaults();
    // Words saved by saved(): replace the words of known keys, ids included.
    // Damaged or empty bytes change nothing.
    void applySaved(const QByteArray &bytes);
    // The whole table in its stored form.
    QByteArray saved() const;

    // The word in the current language of the process's language engine;
    // the key itself where that text is empty or the key is unknown.
    QString word(const QString &key) const;

    // Changes to known keys only; other keys change nothing.
    void modify(const QString &key, const QString &text, int language);
    void modify(const QString &key, const I18nStringLite &word);
    void modify(const QMap<QString, I18nStringLite> &words);

    // The ids in key order; lookups by id take the first word in key order.
    QVector<int> ids() const;
    // A new, empty word when no word has the id.
    I18nStringLite byId(int id) const;
    void setText(int id, int language, const QString &text);

private:
    QMap<QString, I18nStringLite> m_words;
};

#endif // SECURITYWORDS_H
