#pragma once

#include "Common/appdir.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

// A fresh folder that is both the application directory and the working directory while it
// lives.
struct BenchFolder {
    QTemporaryDir dir;
    BenchFolder()
    {
        AppDir::setOverride(dir.path());
        QDir::setCurrent(dir.path());
    }
    ~BenchFolder() { AppDir::setOverride(QString()); }
    QString file(const QString &name) const { return dir.path() + "/" + name; }
};
