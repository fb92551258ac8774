/*
 * Joins piece files into one job file on a helper thread and reports the result with Sig_Joined.
 * join reads the pass count and print kind unless fix() has held them, waits out any earlier
 * thread, and starts a new one that shares a Join record with the finished handler. cancel only
 * raises that record's flag, which JobFile::join is handed. finished ignores a record that a later
 * join has replaced, reaps the thread, and turns the scan into a refusal or a job path. Held
 * values last until one join's result is handled.
 */
#include "jobjoiner.h"

#include "Common/appdir.h"
#include "Common/failurereport.h"
#include "Common/materiallaser.h"
#include "Common/settings.h"
#include "Common/workfiles.h"
#include "FileProcessor/gcoder/jobfile.h"

#include <QDebug>
#include <QThread>

#include <atomic>

// A join under way on the helper thread.
struct JobJoiner::Join {
    QString jobPath;
    QStringList pieces;
    int passes = 1;
    // Atomic because the GUI thread sets it while the helper thread reads it.
    std::atomic<bool> cancel{false};
    JobFile::Scan scan;
};

JobJoiner::JobJoiner(QObject *parent) : QObject(parent)
{
}

JobJoiner::~JobJoiner()
{
    // Cancel first, so the wait in reap ends within one block.
    cancel();
    reap();
}

void JobJoiner::readKindAndPasses()
{
    m_fixedPasses = MaterialLaser::current().times;
    m_fixedKind = Settings::read(Settings::Declared::kPrintKind);
}

void JobJoiner::fix()
{
    readKindAndPasses();
    m_fixed = true;
}

void JobJoiner::join(const QStringList &pieces)
{
    if (!m_fixed)
        readKindAndPasses();
    qDebug() << "kind" << m_fixedKind << "times" << m_fixedPasses;
    // The pass count of the join before is handed in as well.
    m_passes = JobFile::passCount(pieces, m_fixedKind, m_fixedPasses, m_passes);
    // An earlier join that was cancelled stops within one block.
    reap();
    auto join = std::make_shared<Join>();
    join->jobPath = AppDir::file(WorkFiles::kJob);
    join->pieces = pieces;
    join->passes = m_passes;
    m_join = join;
    // The record is captured by value, so it outlives m_join being reset.
    m_thread = QThread::create([join]() {
        join->scan = JobFile::join(join->jobPath, join->pieces, join->passes, &join->cancel);
        if (join->scan.ok())
            JobFile::removeMadePieces(join->pieces);
    });
    // The handler runs on this object's thread, not on the helper thread.
    connect(m_thread, &QThread::finished, this, [this, join]() { finished(join); });
    m_thread->start();
}

void JobJoiner::cancel()
{
    if (m_join)
        m_join->cancel = true;
}

void JobJoiner::reap()
{
    if (!m_thread)
        return;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_join.reset();
}

void JobJoiner::finished(const std::shared_ptr<Join> &join)
{
    if (join != m_join)
        return;
    // Read before reap, which resets m_join; the parameter keeps the record alive.
    const bool cancelled = join->cancel;
    reap();
    if (cancelled)
        return;
    m_fixed = false;
    const JobFile::Scan &scan = join->scan;
    Outcome outcome;
    // An overlong line is reported before any other failure of the scan.
    if (scan.overlongLine > 0) {
        outcome.refusal = JobLifecycle::Refusal::OverlongLine;
        outcome.detail = scan.overlongFile;
        outcome.line = scan.overlongLine;
    } else if (!scan.unreadableFile.isEmpty()) {
        // The pieces stay, so the job can be tried again.
        outcome.refusal = JobLifecycle::Refusal::UnreadablePiece;
        outcome.detail = scan.unreadableFile;
    } else if (!scan.ok()) {
        // Nothing is started and the pieces stay, so the job can be tried again.
        FailureReport::tell(FailureReport::Weight::Notice, QStringLiteral("Notice"),
                            QStringLiteral("Can not show!"));
        outcome.refusal = JobLifecycle::Refusal::JobFileFailed;
    } else if (scan.commandLines == 0) {
        // No pass, or pieces without a line: streaming it would only park the head.
        qWarning() << "job refused: it burns nothing, passes" << join->passes << "pieces" << join->pieces;
        outcome.refusal = JobLifecycle::Refusal::NothingToBurn;
    } else {
        outcome.ok = true;
        outcome.jobPath = join->jobPath;
        outcome.commandLines = scan.commandLines;
    }
    emit Sig_Joined(outcome);
}
