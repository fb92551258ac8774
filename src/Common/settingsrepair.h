#pragma once

#include <QList>
#include <QString>

// Settings files that cannot be read ("Pellion.ini", "Config.ini", "material.ini" in the
// application directory): a file that is not a readable file (a folder in its place), holds
// binary bytes, does not parse or ends in the middle of a line is renamed aside with the date, so
// that the application starts from its defaults and the user's file stays for a look.
namespace SettingsRepair {

struct Kept {
    QString file;   // the settings file's name ("Config.ini")
    QString keptAs; // the path it was renamed to; empty when it could not be renamed
    QString why;    // what is wrong with it
};

// Why the file at path cannot be read as a settings file; empty when it can or is absent.
QString damage(const QString &path);

// Renames the damaged settings files aside and returns them. A damaged "Config.ini" took the
// login password with it: from then on the login asks for a new one (passwordLost()).
QList<Kept> keepDamagedAside();
// Once the fresh "Config.ini" is in place: notes there that the password was lost, so that the
// next start asks for a new one as well.
void noteLoss();

// The notice that tells the user which files were kept aside and that the defaults are used,
// in the installed language; empty for none.
QString notice(const QList<Kept> &kept);

// True while the login password was lost with a damaged "Config.ini" and none is stored since:
// "Config.ini" [laser] "pass_lost", or the loss of this run when that could not be stored.
bool passwordLost();
// A new password is stored: the loss is over.
void passwordSet();

} // namespace SettingsRepair
