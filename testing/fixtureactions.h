#ifndef FIXTUREACTIONS_H
#define FIXTUREACTIONS_H

#include "kaction.h"

#include <QJsonArray>

// An action of a fixture description: its service items in order,
//
//   [{"processor": "SystemKActionProcessor", "action": "ChangeScreen",
//     "argument": "0", "parameters": {"Screen Num": 2}}]
//
// Whole numbers among the parameters become the ints an editor stores.
namespace FixtureActions {

KAction action(const QJsonArray &items);

} // namespace FixtureActions

#endif // FIXTUREACTIONS_H
