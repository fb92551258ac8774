#pragma once

#include <QString>

// The interface language: one installed translation at a time, so that the last choice wins in
// every text, also one that the newer translation leaves untranslated.
namespace Translation {

// The stored choice, "Pellion.ini" [mode] "language".
QString stored();
// True for a language that has a translation: "zh" and "en".
bool known(const QString &language);

// Replaces the installed translation by the one of the language: English for "en", Chinese for
// "zh" and for any other word (no choice stored yet), so that the Chinese interface shows no
// English source text. Qt's own translation (qtbase) follows, for its dialogs and boxes. False
// when the application's translation file could not be loaded.
bool install(const QString &language);

} // namespace Translation
