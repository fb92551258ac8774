// Engraver simulator: answers on a pseudo-terminal like the engraver's firmware.
//
// It opens a pseudo-terminal pair, prints the path of the end the application opens as the
// first line on standard output, and then behaves like the board:
//   - "start\n" a moment after the port has been opened (the board resets on every open);
//   - "oMG\n" for every non-empty line it receives (empty lines are ignored);
//   - an end-stop report for "M119";
//   - every byte it receives is appended to the log file.
//
// Options (N counts the non-empty lines received, from 1):
//   --log FILE          append every received byte to FILE
//   --no-banner         never send the start banner
//   --banner-delay MS   wait MS milliseconds after the open before the banner (default 20)
//   --garbage-every N   answer every N-th line with a garbage line instead of the acknowledgement
//   --garbage-burst K   make that answer K garbage lines in one write (default 1)
//   --noise-every N     write K garbage lines (as --garbage-burst) before the acknowledgement of
//                       every N-th line, which runs
//   --executed FILE     append every line the board runs (each one acknowledged), one a line
//   --chaos SEED        answer a random share of the lines (--chaos-rate, percent, default 10)
//                       with noise before the acknowledgement, garbage or "error: 20" instead of
//                       it (the line does not run), an acknowledgement 50-400 ms late (the
//                       answers after it wait behind it and go with it in one write), or a split
//                       one; the same SEED gives the same choices
//   --reject LINE       answer every received LINE with "error: 20" instead of the acknowledgement
//   --reject-times N    refuse LINE only the first N times it comes (0: every time)
//   --line-end TEXT     end every reply line with TEXT (escapes as for "send"; default "\n")
//   --split-every N     write the acknowledgement of every N-th line in two writes ("oM", "G\n")
//   --merge-every N     hold the acknowledgement of every N-th line and send it in one write
//                       with the next one ("oMG\noMG\n"); a held one goes out after 20 ms alone
//   --silent            answer nothing
//   --vanish-after N    close the pseudo-terminal and exit on the N-th line, without answering
//
// Commands on standard input, one per line, each answered with "ok" on standard output:
//   send TEXT           write TEXT (escapes \n \r \t \\ \0) in one write
//   silent 0|1          stop or resume answering
//   hold 0|1            stop or resume reading the port: what the application writes meanwhile
//                       fills the pseudo-terminal until it takes only part of a write
//   x open|TRIGGERED    the X end stop in the next reports; "y ..." likewise
//   garbage N, burst K, split N, merge N, vanish-after N   as the options (0 switches off)
//   reject LINE         as the option; "reject" alone switches it off
//   reject-times N      as the option
//   vanish              close the pseudo-terminal and exit
// End of standard input ends the simulator.

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <random>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

struct Options {
    std::string logPath;
    bool banner = true;
    int bannerDelayMs = 20;
    long garbageEvery = 0;
    long garbageBurst = 1;
    std::string reject;
    long rejectTimes = 0;
    std::string lineEnd = "\n";
    long splitEvery = 0;
    long mergeEvery = 0;
    long vanishAfter = 0;
    long noiseEvery = 0;
    std::string executedPath;
    long chaosSeed = -1;
    int chaosRate = 10;
    bool silent = false;
};

const char kAck[] = "oMG";
const char kGarbage[] = "?? checksum error";

class Simulator
{
public:
    explicit Simulator(const Options &options) : m_opt(options) {}

    bool open()
    {
        int slave = -1;
        char name[256] = {0};
        if (openpty(&m_master, &slave, name, nullptr, nullptr) != 0) {
            std::perror("openpty");
            return false;
        }
        termios tio;
        tcgetattr(slave, &tio);
        cfmakeraw(&tio);
        tcsetattr(slave, TCSANOW, &tio);
        // Without a slave descriptor of our own, the master reports a hang-up while the
        // application has the port closed; that is how an open is seen.
        ::close(slave);
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
        if (!m_opt.executedPath.empty()) {
            m_executed = ::open(m_opt.executedPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (m_executed < 0) {
                std::perror("executed");
                return false;
            }
        }
        if (m_opt.chaosSeed >= 0)
            m_random.seed(std::mt19937::result_type(m_opt.chaosSeed));
        if (!m_opt.logPath.empty()) {
            m_log = ::open(m_opt.logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (m_log < 0) {
                std::perror("log");
                return false;
            }
        }
        std::printf("%s\n", name);
        std::fflush(stdout);
        return true;
    }

    int run()
    {
        bool portOpen = false;
        auto openedAt = std::chrono::steady_clock::now();
        bool bannerDue = false;
        for (;;) {
            pollfd fds[2] = {{m_master, short(m_held ? 0 : POLLIN), 0}, {STDIN_FILENO, POLLIN, 0}};
            int timeout = portOpen ? 100 : 2;
            if (bannerDue)
                timeout = 1;
            if (m_heldAcks > 0 || !m_late.empty())
                timeout = 1;
            const int n = poll(fds, 2, timeout);
            if (n < 0 && errno != EINTR)
                return 1;
            if (fds[1].revents & (POLLIN | POLLHUP)) {
                if (!readCommands())
                    return 0;
                if (m_vanished)
                    return 0;
            }
            const short ev = fds[0].revents;
            if (ev & POLLIN) {
                if (!portOpen) {
                    portOpen = true;
                    openedAt = std::chrono::steady_clock::now();
                    bannerDue = m_opt.banner;
                }
                readPort();
                if (m_vanished)
                    return 0;
            } else if (ev & POLLHUP) {
                if (portOpen) {
                    portOpen = false;
                    bannerDue = false;
                    m_line.clear();
                    m_heldAcks = 0;
                    m_late.clear();
                }
                // The hang-up stays reported while the port is closed: do not spin on it.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            } else if (!portOpen) {
                portOpen = true;
                openedAt = std::chrono::steady_clock::now();
                bannerDue = m_opt.banner;
            }
            const auto now = std::chrono::steady_clock::now();
            if (portOpen && bannerDue && now - openedAt >= std::chrono::milliseconds(m_opt.bannerDelayMs)) {
                bannerDue = false;
                writePort("start\n");
            }
            if (m_heldAcks > 0 && now - m_heldSince >= std::chrono::milliseconds(20))
                flushHeld("");
            flushLate(now);
        }
    }

private:
    void writePort(const std::string &bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t w = ::write(m_master, bytes.data() + done, bytes.size() - done);
            if (w < 0) {
                if (errno == EAGAIN || errno == EINTR) {
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    continue;
                }
                return;
            }
            done += size_t(w);
        }
    }

    void flushHeld(const std::string &more)
    {
        std::string out;
        for (int i = 0; i < m_heldAcks; ++i)
            out += std::string(kAck) + m_opt.lineEnd;
        m_heldAcks = 0;
        writePort(out + more);
    }

    void readPort()
    {
        char buf[65536];
        for (;;) {
            const ssize_t r = ::read(m_master, buf, sizeof buf);
            if (r <= 0)
                return;
            if (m_log >= 0) {
                ssize_t done = 0;
                while (done < r) {
                    const ssize_t w = ::write(m_log, buf + done, size_t(r - done));
                    if (w <= 0)
                        break;
                    done += w;
                }
            }
            for (ssize_t i = 0; i < r; ++i) {
                if (buf[i] != '\n') {
                    m_line.push_back(buf[i]);
                    continue;
                }
                if (!m_line.empty() && m_line.back() == '\r')
                    m_line.pop_back();
                if (!m_line.empty())
                    answer(m_line);
                m_line.clear();
                if (m_vanished)
                    return;
            }
        }
    }

    void answer(const std::string &line)
    {
        ++m_count;
        if (m_opt.vanishAfter > 0 && m_count >= m_opt.vanishAfter) {
            vanish();
            return;
        }
        if (m_opt.silent)
            return;
        const std::string &end = m_opt.lineEnd;
        if (line == "M119") {
            ran(line);
            reply("Reporting endstop status" + end + "x_min:" + end + m_x + end + "y_min: " + m_y + end);
            return;
        }
        if (m_opt.chaosSeed >= 0 && int(m_random() % 100) < m_opt.chaosRate) {
            chaos(line);
            return;
        }
        if (!m_opt.reject.empty() && line == m_opt.reject &&
            (m_opt.rejectTimes == 0 || m_rejected < m_opt.rejectTimes)) {
            ++m_rejected;
            reply("error: 20" + end);
            return;
        }
        const auto garbage = [this, &end] {
            std::string burst;
            for (long i = 0; i < m_opt.garbageBurst; ++i)
                burst += kGarbage + end;
            return burst;
        };
        if (m_opt.noiseEvery > 0 && m_count % m_opt.noiseEvery == 0) {
            ran(line);
            flushHeld(garbage() + kAck + end);
            return;
        }
        if (m_opt.garbageEvery > 0 && m_count % m_opt.garbageEvery == 0) {
            reply(garbage());
            return;
        }
        if (m_opt.mergeEvery > 0 && m_count % m_opt.mergeEvery == 0 && m_heldAcks == 0) {
            m_heldAcks = 1;
            m_heldSince = std::chrono::steady_clock::now();
            return;
        }
        ran(line);
        if (m_heldAcks > 0) {
            flushHeld(kAck + end);
            return;
        }
        if (m_opt.splitEvery > 0 && m_count % m_opt.splitEvery == 0) {
            split();
            return;
        }
        reply(kAck + end);
    }

    void chaos(const std::string &line)
    {
        const std::string &end = m_opt.lineEnd;
        switch (m_random() % 5) {
        case 0:
            ran(line);
            reply(kGarbage + end + kAck + end);
            break;
        case 1:
            reply(kGarbage + end);
            break;
        case 2:
            reply("error: 20" + end);
            break;
        case 3: {
            ran(line);
            const auto due =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(50 + m_random() % 351);
            m_late.push_back({std::max(due, m_late.empty() ? due : m_late.back().first), kAck + end});
            break;
        }
        default:
            ran(line);
            if (m_late.empty() && m_heldAcks == 0)
                split();
            else
                reply(kAck + end);
            break;
        }
    }

    void split()
    {
        writePort("oM");
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        writePort("G" + m_opt.lineEnd);
    }

    // Answers after a late one wait behind it.
    void reply(const std::string &bytes)
    {
        if (m_late.empty()) {
            flushHeld(bytes);
            return;
        }
        m_late.push_back({m_late.back().first, bytes});
    }

    void flushLate(std::chrono::steady_clock::time_point now)
    {
        std::string out;
        while (!m_late.empty() && m_late.front().first <= now) {
            out += m_late.front().second;
            m_late.pop_front();
        }
        if (!out.empty())
            flushHeld(out);
    }

    void ran(const std::string &line)
    {
        if (m_executed < 0)
            return;
        const std::string text = line + "\n";
        if (::write(m_executed, text.data(), text.size()) < 0)
            std::perror("executed");
    }

    void vanish()
    {
        ::close(m_master);
        m_master = -1;
        m_vanished = true;
        std::printf("vanished\n");
        std::fflush(stdout);
    }

public:
    static std::string unescape(const std::string &s)
    {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] != '\\' || i + 1 == s.size()) {
                out.push_back(s[i]);
                continue;
            }
            const char c = s[++i];
            switch (c) {
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case '0':
                out.push_back('\0');
                break;
            default:
                out.push_back(c);
                break;
            }
        }
        return out;
    }

private:
    // Returns false at the end of standard input.
    bool readCommands()
    {
        char buf[4096];
        const ssize_t r = ::read(STDIN_FILENO, buf, sizeof buf);
        if (r <= 0)
            return false;
        m_commands.append(buf, size_t(r));
        size_t nl;
        while ((nl = m_commands.find('\n')) != std::string::npos) {
            const std::string cmd = m_commands.substr(0, nl);
            m_commands.erase(0, nl + 1);
            command(cmd);
            if (m_vanished)
                return true;
            std::printf("ok\n");
            std::fflush(stdout);
        }
        return true;
    }

    void command(const std::string &cmd)
    {
        const size_t sp = cmd.find(' ');
        const std::string word = cmd.substr(0, sp);
        const std::string arg = sp == std::string::npos ? std::string() : cmd.substr(sp + 1);
        const long num = std::atol(arg.c_str());
        if (word == "send")
            writePort(unescape(arg));
        else if (word == "silent")
            m_opt.silent = num != 0;
        else if (word == "hold")
            m_held = num != 0;
        else if (word == "x")
            m_x = arg;
        else if (word == "y")
            m_y = arg;
        else if (word == "garbage")
            m_opt.garbageEvery = num;
        else if (word == "burst")
            m_opt.garbageBurst = num;
        else if (word == "reject")
            m_opt.reject = arg;
        else if (word == "reject-times") {
            m_opt.rejectTimes = num;
            m_rejected = 0;
        } else if (word == "split")
            m_opt.splitEvery = num;
        else if (word == "merge")
            m_opt.mergeEvery = num;
        else if (word == "vanish-after")
            m_opt.vanishAfter = num;
        else if (word == "vanish")
            vanish();
    }

    Options m_opt;
    int m_master = -1;
    int m_log = -1;
    std::string m_line;
    std::string m_commands;
    std::string m_x = "open";
    std::string m_y = "open";
    long m_count = 0;
    long m_rejected = 0;
    int m_heldAcks = 0;
    std::chrono::steady_clock::time_point m_heldSince;
    int m_executed = -1;
    std::mt19937 m_random;
    std::deque<std::pair<std::chrono::steady_clock::time_point, std::string>> m_late;
    bool m_vanished = false;
    bool m_held = false;
};

} // namespace

int main(int argc, char *argv[])
{
    std::signal(SIGPIPE, SIG_IGN);
    Options opt;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char * { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--log")
            opt.logPath = next();
        else if (a == "--no-banner")
            opt.banner = false;
        else if (a == "--banner-delay")
            opt.bannerDelayMs = std::atoi(next());
        else if (a == "--garbage-every")
            opt.garbageEvery = std::atol(next());
        else if (a == "--garbage-burst")
            opt.garbageBurst = std::atol(next());
        else if (a == "--reject")
            opt.reject = next();
        else if (a == "--reject-times")
            opt.rejectTimes = std::atol(next());
        else if (a == "--line-end")
            opt.lineEnd = Simulator::unescape(next());
        else if (a == "--split-every")
            opt.splitEvery = std::atol(next());
        else if (a == "--merge-every")
            opt.mergeEvery = std::atol(next());
        else if (a == "--vanish-after")
            opt.vanishAfter = std::atol(next());
        else if (a == "--noise-every")
            opt.noiseEvery = std::atol(next());
        else if (a == "--executed")
            opt.executedPath = next();
        else if (a == "--chaos")
            opt.chaosSeed = std::atol(next());
        else if (a == "--chaos-rate")
            opt.chaosRate = std::atoi(next());
        else if (a == "--silent")
            opt.silent = true;
        else {
            std::fprintf(stderr, "engraver_sim: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    Simulator sim(opt);
    if (!sim.open())
        return 1;
    return sim.run();
}
