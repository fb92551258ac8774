#pragma once

#include <QList>
#include <QString>
#include <QTemporaryDir>

class FvUpdater;
class QWidget;

namespace UpdateTest {

// Points the per-user native settings store at a temporary folder for its life.
class UserStore
{
public:
    UserStore();
    bool isValid() const { return m_dir.isValid(); }
    // "FVLatestSkippedVersion" as stored for organisation "Varn" and application "Pellion".
    QString skipped() const;
    void clear();

private:
    QTemporaryDir m_dir;
};

// Gives the application the organisation name and domain an update check needs.
void setOrganization();
// Waits until the checker has no download left.
bool waitIdle(FvUpdater *updater);
// The visible update windows and confirmation dialogs.
QList<QWidget *> openUpdateWindows();
// Closes them and lets them delete themselves.
void closeUpdateWindows();

} // namespace UpdateTest
