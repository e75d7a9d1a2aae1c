#ifndef TAGDBPROJECT_H
#define TAGDBPROJECT_H

#include "tempappdir.h"

#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

#include <string>

class TagSystem;

// A compiled project for the tag database tests, set up the way the host
// sets up the panel runtime: the project database with links, nodes and
// one tag of every data type, the connection named by the project key and
// the worker connection "WXR_compileing" open on it, and the application
// property "currentProject". Everything is undone by the destructor.
//
// Tags: ids 1 to 12 have data types 0 to 11 on link 2 at "HR<id>" and are
// named after their type ("t_bit", "t_int8", ...); the Ascii tag (id 9) has
// scale 4. Id 20 "im_word" is an internal tag (link 0) with distinct
// extras, ids 30 and 31 share the name "twin", id 40 is a user tag named
// "S>Fake", and id 41 "st3_word" sits on station 3.
class TagDbProject
{
public:
    // A project address beyond 32 bits, so that a truncated key shows.
    static constexpr quint64 ProjectAddress = 0x123456789ULL;
    static QString key() { return QString::number(ProjectAddress); }
    static QString tagName(int type);

    explicit TagDbProject(bool panelRuntime);
    // The same set-up for the project that `description` describes
    // (see FixtureProject).
    TagDbProject(bool panelRuntime, const QJsonObject &description);
    ~TagDbProject();

    bool isValid() const { return m_valid; }
    QString error() const { return m_error; }
    QString appDir() const { return m_app.path(); }
    // The project's tag system on the dictionaries the build delivers,
    // copied into the application's database folder where it looks for
    // "drivers"; nullptr, with the reason in error(), when that fails.
    TagSystem *openOnDeliveredDictionaries();

private:
    TempAppDir m_app;
    bool m_valid = false;
    QString m_error;
};

// The name of a run of a suite with the panel runtime's tag cache (true)
// or the editor's tag table (false), for INSTANTIATE_TEST_SUITE_P.
inline std::string cacheOrTable(const ::testing::TestParamInfo<bool> &info)
{
    return info.param ? "WithCache" : "WithoutCache";
}

#endif // TAGDBPROJECT_H
