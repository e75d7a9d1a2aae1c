#ifndef RECIPELISTING_H
#define RECIPELISTING_H

class QTextStream;
class RecipeService;
class TagSystem;

// The project's recipes as text, one line per group and per recipe:
//
//   recipe group 1 "Paints": Red (hr10_u16), Green (hr11_u16)
//   recipe 1/10 "Light": 200 180
//
// each value shown as its field's tag shows it.
namespace RecipeListing {

void print(RecipeService &recipes, const TagSystem &tags, QTextStream &out);

} // namespace RecipeListing

#endif // RECIPELISTING_H
