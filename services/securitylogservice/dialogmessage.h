#ifndef DIALOGMESSAGE_H
#define DIALOGMESSAGE_H

class QLabel;
class QString;

// The message line of a security dialog, a word-wrapping label whose
// parent, the form, fills the dialog: the dialog grows, up to
// `maximumHeight`, until the form holds the whole text.
namespace DialogMessage {

void show(QLabel *label, const QString &text, int maximumHeight);

} // namespace DialogMessage

#endif // DIALOGMESSAGE_H
