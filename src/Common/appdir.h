#pragma once

#include <QString>

// The application directory: where settings files and working images live.
// It is the directory of the running executable unless a test points it elsewhere.
namespace AppDir {

QString path();
// path() + "/" + name
QString file(const QString &name);
// Tests point the application directory at a folder of their own; an empty path restores it.
void setOverride(const QString &dir);

} // namespace AppDir
