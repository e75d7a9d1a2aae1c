#ifndef NUMERICKEYADAPTATION_H
#define NUMERICKEYADAPTATION_H

struct NumericForm;

// Fits a built numeric form to its base system. Octal blanks the keys it
// cannot type ("8", "9", point and sign). BCD types hexadecimal digits
// without letters: "A" and "B" go blank, "C" to "F" disappear, the four
// function keys move into the place the letters leave and the form shrinks.
namespace NumericKeyAdaptation {

// Shrinks a BCD keypad's form; call before the keypad takes the form's size.
void resizeForBase(int base, const NumericForm &form);
void adaptKeys(int base, const NumericForm &form);

} // namespace NumericKeyAdaptation

#endif // NUMERICKEYADAPTATION_H
