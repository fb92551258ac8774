#pragma once

#include "joblifecycle.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QThread;

// The job file joined from a window's pieces on a helper thread, so that Start never holds up the
// windows, and the pass count it is joined with: the job kind and the chosen material's passes,
// as they stood at the window's Start.
class JobJoiner : public QObject
{
    Q_OBJECT
public:
    // What came of a join: the job file and its command lines, or why it cannot go.
    struct Outcome {
        bool ok = false;
        JobLifecycle::Refusal refusal = JobLifecycle::Refusal::JobFileFailed;
        QString detail;   // the file concerned
        quint64 line = 0; // the number of an overlong line
        QString jobPath;
        quint64 commandLines = 0;
    };

    explicit JobJoiner(QObject *parent = nullptr);
    ~JobJoiner() override;

    // The kind and the pass count are those of now, until the join or unfix().
    void fix();
    void unfix() { m_fixed = false; }
    // Joins the pieces into the job file ("show.gcode") on the helper thread, after an earlier
    // join has stopped; Sig_Joined follows on this object's thread. The pass count is decided
    // from the pieces now.
    void join(const QStringList &pieces);
    // The join under way stops within one block; nothing is reported of it.
    void cancel();

signals:
    void Sig_Joined(const JobJoiner::Outcome &outcome);

private:
    struct Join;
    void readKindAndPasses();
    void finished(const std::shared_ptr<Join> &join);
    void reap();

    // The pass count of the job joined last: a kind that decides none keeps it.
    int m_passes = 1;
    bool m_fixed = false;
    QString m_fixedKind;
    int m_fixedPasses = 1;
    std::shared_ptr<Join> m_join;
    QThread *m_thread = nullptr;
};
