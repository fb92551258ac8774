/*
 * Maps the streamer's JobLifecycle state onto the window's three states and turns its stop and
 * refusal codes into notices for the user. Each query reads the JobView afresh and nothing is
 * cached, so every answer reflects the streamer at that moment. The int parameters are
 * JobLifecycle enums passed as ints and cast back here.
 */
#include "jobstate.h"

#include "Common/busynotice.h"
#include "Common/messagebox.h"
#include "Communicate/serial/gcodemotion.h"
#include "Communicate/serial/joblifecycle.h"
#include "Communicate/serial/jobview.h"
#include "FileProcessor/gcoder/jobfile.h"

#include <QCoreApplication>

// orIdle leaves m_view set, so the members dereference it without a check.
JobState::JobState(const JobView *view) : m_view(JobView::orIdle(view))
{
}

int JobState::streamer() const
{
    return int(m_view->state());
}

// A preview, running or paused, reads as Idle here, so start() may begin a job. busy() and
// refused() go by streamerIdle() instead. A value outside the enum also falls through to Idle.
JobState::State JobState::viewOf(int streamerState)
{
    switch (JobLifecycle::State(streamerState)) {
    case JobLifecycle::State::Preparing:
    case JobLifecycle::State::Combining:
    case JobLifecycle::State::Starting:
    case JobLifecycle::State::Streaming:
        return Printing;
    case JobLifecycle::State::PreparingPaused:
    case JobLifecycle::State::CombiningPaused:
    case JobLifecycle::State::Paused:
        return Paused;
    case JobLifecycle::State::Idle:
    case JobLifecycle::State::Previewing:
    case JobLifecycle::State::PreviewPaused:
        break;
    }
    return Idle;
}

bool JobState::preparing() const
{
    return m_view->state() == JobLifecycle::State::Preparing ||
           m_view->state() == JobLifecycle::State::PreparingPaused;
}

JobState::Start JobState::start(bool fileLoaded, bool connected) const
{
    // Pause is checked before file and connection, so a paused job resumes even with nothing
    // loaded or connected.
    switch (state()) {
    case Paused:
        return Start::Resume;
    case Printing:
        return Start::Ignored;
    case Idle:
        break;
    }
    if (!fileLoaded || !connected)
        return Start::Refused;
    return Start::Begin;
}

bool JobState::lineAllowed(const QString &line, bool preparing) const
{
    // A laser-off line passes even while busy, so the beam can always be stopped.
    return !busy(preparing) || GCodeMotion::isLaserOff(line);
}

QString JobState::stopNotice(int why, const QString &detail, quint64 percent, quint64 lines)
{
    // The stop texts are looked up in the "JobState" translation context.
    const auto tr = [](const char *text) { return QCoreApplication::translate("JobState", text); };
    QString reason;
    switch (JobLifecycle::Stop(why)) {
    case JobLifecycle::Stop::Restarted:
        reason = tr("雕刻机重新启动，雕刻已停止！");
        break;
    case JobLifecycle::Stop::Rejected:
        reason = tr("雕刻机连续%1次拒收“%2”，雕刻已停止，激光已关闭！")
                     .arg(JobLifecycle::kMaxRejections)
                     .arg(detail);
        break;
    case JobLifecycle::Stop::PortLost:
        reason = tr("串口已断开，雕刻已停止！激光可能仍在发光，请立即关闭雕刻机电源！");
        break;
    case JobLifecycle::Stop::Silent:
        reason = tr("雕刻机已停止应答，雕刻已停止，激光已关闭！");
        break;
    case JobLifecycle::Stop::WriteFailed:
        reason = tr("写入串口失败，雕刻已停止！激光可能仍在发光，请立即关闭雕刻机电源！");
        break;
    case JobLifecycle::Stop::RelativeRefused:
        reason = tr("雕刻机拒收“%1”（相对坐标），雕刻已暂停，激光已关闭。继续将回到该行的起点重发该行，"
                    "取消则结束雕刻。")
                     .arg(detail);
        break;
    case JobLifecycle::Stop::OutOfOrder:
        reason = tr("雕刻机拒收“%1”，而其后的一行已从错误的位置执行。雕刻已暂停，激光已关闭。继续将关闭激光"
                    "回到该行的起点，从该行重新雕刻；取消则结束雕刻。")
                     .arg(detail);
        break;
    case JobLifecycle::Stop::LaserNotOff:
        reason = tr("雕刻机拒收关闭激光的“%1”，激光可能仍在发光，请立即关闭雕刻机电源！").arg(detail);
        break;
    }
    // With no line processed there is no progress to report. Otherwise a second line follows with
    // the percent as %1 and the line count as %2.
    if (lines == 0)
        return reason;
    return reason + QLatin1Char('\n') + tr("停止时已完成%1%（已处理%2行）。").arg(percent).arg(lines);
}

JobState::Notice JobState::refusalNotice(int why, const QString &detail, quint64 line)
{
    // The streamer's texts, in its translation context.
    static const char *const kTexts[] = {
        QT_TRANSLATE_NOOP("FrontEnd", "Notice"),
        QT_TRANSLATE_NOOP("FrontEnd",
                          "The job was not started: line %1 of %2 is longer than %3 bytes, which no "
                          "engraver takes."),
        QT_TRANSLATE_NOOP("FrontEnd", "The job was not started: the piece %1 cannot be read."),
        QT_TRANSLATE_NOOP("FrontEnd",
                          "The job was not started: it has nothing to engrave (no pass or no line)."),
    };
    const auto tr = [](const char *text) { return QCoreApplication::translate("FrontEnd", text); };
    Notice notice;
    switch (JobLifecycle::Refusal(why)) {
    // An empty notice means another notice covers the case; showRefusal then shows nothing more.
    case JobLifecycle::Refusal::Busy:
    case JobLifecycle::Refusal::JobFileFailed:
        return notice;
    case JobLifecycle::Refusal::OverlongLine:
        notice.text = tr(kTexts[1]).arg(line).arg(detail).arg(JobFile::kMaxLineBytes);
        break;
    case JobLifecycle::Refusal::UnreadablePiece:
        notice.text = tr(kTexts[2]).arg(detail);
        break;
    case JobLifecycle::Refusal::NothingToBurn:
        notice.text = tr(kTexts[3]);
        break;
    }
    // The title is set only for refusals that carry text.
    notice.title = tr(kTexts[0]);
    return notice;
}

void JobState::showRefusal(QWidget *parent, int why, const QString &detail, quint64 line)
{
    // Busy gets the shared busy notice, not a box of its own.
    if (JobLifecycle::Refusal(why) == JobLifecycle::Refusal::Busy) {
        BusyNotice::show(parent);
        return;
    }
    const Notice notice = refusalNotice(why, detail, line);
    // JobFileFailed leaves the text empty, so no box is shown here.
    if (!notice.text.isEmpty())
        MessageBox::information(parent, notice.title, notice.text);
}

bool JobState::holdsJob(int why)
{
    // These two stops pause the job so that Continue can resend the line; every other stop ends
    // it.
    return JobLifecycle::Stop(why) == JobLifecycle::Stop::RelativeRefused ||
           JobLifecycle::Stop(why) == JobLifecycle::Stop::OutOfOrder;
}

bool JobState::refused(QWidget *parent, const char *what) const
{
    // Only the streamer counts here; unlike busy(), the canvas preparing pieces does not refuse.
    return BusyNotice::refused(!streamerIdle(), parent, what);
}
