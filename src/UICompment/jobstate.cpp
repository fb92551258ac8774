#include "jobstate.h"

#include "Common/busynotice.h"
#include "Common/messagebox.h"
#include "Communicate/serial/frontend.h"
#include "Communicate/serial/gcodemotion.h"
#include "Communicate/serial/jobview.h"
#include "FileProcessor/gcoder/jobfile.h"

#include <QCoreApplication>

JobState::JobState(const JobView *view) : m_view(JobView::orIdle(view))
{
}

int JobState::streamer() const
{
    return int(m_view->state());
}

JobState::State JobState::viewOf(int streamerState)
{
    switch (FrontEnd::State(streamerState)) {
    case FrontEnd::State::Preparing:
    case FrontEnd::State::Combining:
    case FrontEnd::State::Starting:
    case FrontEnd::State::Streaming:
        return Printing;
    case FrontEnd::State::PreparingPaused:
    case FrontEnd::State::CombiningPaused:
    case FrontEnd::State::Paused:
        return Paused;
    case FrontEnd::State::Idle:
    case FrontEnd::State::Previewing:
    case FrontEnd::State::PreviewPaused:
        break;
    }
    return Idle;
}

bool JobState::preparing() const
{
    return m_view->state() == FrontEnd::State::Preparing ||
           m_view->state() == FrontEnd::State::PreparingPaused;
}

JobState::Start JobState::start(bool fileLoaded, bool connected) const
{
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
    return !busy(preparing) || GCodeMotion::isLaserOff(line);
}

QString JobState::stopNotice(int why, const QString &detail, quint64 percent, quint64 lines)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("JobState", text); };
    QString reason;
    switch (FrontEnd::Stop(why)) {
    case FrontEnd::Stop::Restarted:
        reason = tr("雕刻机重新启动，雕刻已停止！");
        break;
    case FrontEnd::Stop::Rejected:
        reason =
            tr("雕刻机连续%1次拒收“%2”，雕刻已停止，激光已关闭！").arg(FrontEnd::kMaxRejections).arg(detail);
        break;
    case FrontEnd::Stop::PortLost:
        reason = tr("串口已断开，雕刻已停止！激光可能仍在发光，请立即关闭雕刻机电源！");
        break;
    case FrontEnd::Stop::Silent:
        reason = tr("雕刻机已停止应答，雕刻已停止，激光已关闭！");
        break;
    case FrontEnd::Stop::WriteFailed:
        reason = tr("写入串口失败，雕刻已停止！激光可能仍在发光，请立即关闭雕刻机电源！");
        break;
    case FrontEnd::Stop::RelativeRefused:
        reason = tr("雕刻机拒收“%1”（相对坐标），雕刻已暂停，激光已关闭。继续将重发该行，取消则结束雕刻。")
                     .arg(detail);
        break;
    }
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
    switch (FrontEnd::Refusal(why)) {
    case FrontEnd::Refusal::Busy:
    case FrontEnd::Refusal::JobFileFailed:
        return notice;
    case FrontEnd::Refusal::OverlongLine:
        notice.text = tr(kTexts[1]).arg(line).arg(detail).arg(JobFile::kMaxLineBytes);
        break;
    case FrontEnd::Refusal::UnreadablePiece:
        notice.text = tr(kTexts[2]).arg(detail);
        break;
    case FrontEnd::Refusal::NothingToBurn:
        notice.text = tr(kTexts[3]);
        break;
    }
    notice.title = tr(kTexts[0]);
    return notice;
}

void JobState::showRefusal(QWidget *parent, int why, const QString &detail, quint64 line)
{
    if (FrontEnd::Refusal(why) == FrontEnd::Refusal::Busy) {
        BusyNotice::show(parent);
        return;
    }
    const Notice notice = refusalNotice(why, detail, line);
    if (!notice.text.isEmpty())
        MessageBox::information(parent, notice.title, notice.text);
}

bool JobState::holdsJob(int why)
{
    return FrontEnd::Stop(why) == FrontEnd::Stop::RelativeRefused;
}

bool JobState::refused(QWidget *parent, const char *what) const
{
    return BusyNotice::refused(!streamerIdle(), parent, what);
}
