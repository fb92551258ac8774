#pragma once

#include <QString>

// The interface language: one installed translation at a time, so that the last choice wins in
// every text, also one that the newer translation leaves untranslated.
namespace Translation {

// Replaces the installed translation by the one of the language ("zh" or "en"); any other word
// leaves none installed. False when the translation file could not be loaded.
bool install(const QString &language);

} // namespace Translation
