#pragma once

#include <QString>

// Files that one part stores under a name of their own for another to show and own: the upload
// handler hands over every picture it stores, and the canvas takes such a file as its item's
// own instead of copying it. Whatever nobody took is removed when the process ends.
namespace HandedFiles {

void give(const QString &path);
// True when path was handed over and not taken yet; from then on the caller owns the file.
bool take(const QString &path);
// Removes a handed-over file that nobody will take; other files are left alone.
void drop(const QString &path);

} // namespace HandedFiles
