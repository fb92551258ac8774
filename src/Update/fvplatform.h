#pragma once

#include <QObject>
#include <QString>

// The platform word of an appcast enclosure ("fervor:platform") that this build accepts.
class FvPlatform : public QObject
{
    Q_OBJECT

public:
    // True when the word, trimmed and compared in upper case, names the running system:
    // "LINUX" on Linux, "Q_OS_MAC" on macOS, "Q_OS_WIN" on Windows.
    static bool CurrentlyRunningOnPlatform(QString platform);

private:
    FvPlatform() = default;
};
