#pragma once

// Start to the first job line on the pseudo-terminal: a canvas view page with its worker, the
// streamer on the serial-port window, and the engraver simulator on the other end. A round asks
// the view for the job's files and waits until the simulator has "G90", "G0 X0 Y0" and then the
// job's first line; a 5 ms timer on the GUI thread records the longest gap meanwhile.

#include "Common/appdir.h"
#include "Communicate/serial/cpserialport.h"
#include "Communicate/serial/frontend.h"
#include "UICompment/renderarea/bd_viewform.h"
#include "simulatorclient.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

class FirstLineRig
{
public:
    struct Round {
        bool arrived = false;
        double piecesMs = 0;    // request to the piece list
        double firstLineMs = 0; // request to the first job line on the wire
        qint64 longestGapMs = 0;
        double jobBytes = 0;
    };

    FirstLineRig() : m_frontEnd(nullptr, &m_window)
    {
        QObject::connect(&m_view, &BD_ViewForm::Sig_CombinePrint, &m_frontEnd, &FrontEnd::slotCombineFile);
    }

    // The simulator started and the port connected.
    bool connect()
    {
        if (!m_sim.start({"--no-banner"}))
            return false;
        m_frontEnd.slotSerialConnect(m_sim.portPath());
        return true;
    }

    BD_ViewForm &view() { return m_view; }

    // request asks the view for the job (getCuttingFile or getCarveFile). The job is cancelled
    // afterwards and its file removed, so that rounds follow one another.
    Round run(const std::function<void()> &request)
    {
        Round round;
        const qint64 before = m_sim.received().size();
        QElapsedTimer sinceStart;
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout,
                         [&] { round.longestGapMs = std::max(round.longestGapMs, sinceTick.restart()); });
        QMetaObject::Connection listed = QObject::connect(
            &m_view, &BD_ViewForm::Sig_CombinePrint, [&] { round.piecesMs = double(sinceStart.elapsed()); });
        sinceStart.start();
        sinceTick.start();
        ticker.start();
        request();
        const QByteArray start = "G90\nG0 X0 Y0\n";
        round.arrived = SimulatorClient::runUntil(
            [&] {
                const QByteArray got = m_sim.received().mid(before);
                const int at = got.indexOf(start);
                return at >= 0 && got.indexOf('\n', at + start.size()) >= 0;
            },
            600000);
        round.firstLineMs = double(sinceStart.elapsed());
        round.longestGapMs = std::max(round.longestGapMs, sinceTick.elapsed());
        ticker.stop();
        QObject::disconnect(listed);
        m_frontEnd.slotCancle();
        // Lines still in flight reach the simulator before the next round.
        SimulatorClient::settle(300);
        round.jobBytes = double(QFileInfo(AppDir::file("show.gcode")).size());
        QFile::remove(AppDir::file("show.gcode"));
        return round;
    }

    // The benchmark's rounds, each timed from the request to the first line (the cancel and the
    // settling after it are not the user's wait), with the parts of the wait as counters.
    void measure(benchmark::State &state, const std::function<void()> &request)
    {
        qint64 longestGap = 0;
        double toList = 0;
        double toLine = 0;
        double jobBytes = 0;
        for (auto _ : state) {
            const Round round = run(request);
            state.SetIterationTime(round.firstLineMs / 1000);
            if (!round.arrived) {
                state.SkipWithError("no job line arrived");
                return;
            }
            longestGap = std::max(longestGap, round.longestGapMs);
            toList += round.piecesMs;
            toLine += round.firstLineMs;
            jobBytes = round.jobBytes;
        }
        const double rounds = double(state.iterations());
        // From the request to the piece list: the canvas worker's part.
        state.counters["pieces_ms"] = toList / rounds;
        // The streamer's part: the join, the start and the first acknowledgements.
        state.counters["pieces_to_line_ms"] = (toLine - toList) / rounds;
        state.counters["job_MB"] = jobBytes / 1e6;
        state.counters["gui_longest_gap_ms"] = double(longestGap);
    }

private:
    SimulatorClient m_sim;
    CPSerialPort m_window;
    FrontEnd m_frontEnd;
    BD_ViewForm m_view;
};
