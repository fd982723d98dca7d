// The serial port's line settings, what a device must keep of them, and its
// read time-outs on a pseudo-terminal; the watchdog's arming, expiry and end.
#include "comm/CSerialIO.h"
#include "comm/CTimerThread.h"
#include "foundation/CObserver.h"
#include "platform/CException.h"
#include "support/TempProfile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace
{
// Returns the whole milliseconds elapsed on the steady clock since start. The tests use it for
// lower and upper bounds on read and watchdog timing, and a wall-clock change cannot move a steady
// clock.
long long MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Gives the test both ends of a pseudo-terminal: the port opens path, which is the slave side,
// while the test writes to and reads from master as the far end. If openpty fails, path stays
// empty and both descriptors stay -1, so the tests that need a live line assert path first.
class PtyPair
{
public:
    PtyPair()
    {
        char name[128] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) == 0) {
            // Raw mode turns off canonical input, echo and character translation. A read is then
            // not held back waiting for a line end, and bytes such as 0x81 pass through unchanged.
            termios line{};
            ::tcgetattr(slave, &line);
            ::cfmakeraw(&line);
            ::tcsetattr(slave, TCSANOW, &line);
            path = QString::fromLocal8Bit(name);
        }
    }
    ~PtyPair()
    {
        ::close(master);
        ::close(slave);
    }
    int master = -1;
    int slave = -1;
    QString path;
};

// Stands in for the device while it lives: records the line records the port
// asks of it, and reads back the last one as keep leaves it. The device
// itself is left as it was.
class LineRecorder
{
public:
    // Installs one process-wide line device in place of the real get and set calls, so only one
    // recorder may live at a time. The destructor puts back an empty device. set records each line
    // and reports success. get fails until something has been set. isPseudoTerminal gives the same
    // answer for every descriptor.
    explicit LineRecorder(bool pseudoTerminal = false, std::function<void(termios&)> keep = {})
    {
        CSerialIO::LineDevice device;
        device.set = [this](int, const termios& line) {
            lines.push_back(line);
            return true;
        };
        // Lets a case act as a device that altered some bits of the line it was given, so the
        // port's read-back sees a line that differs from the one it asked for.
        device.get = [this, keep = std::move(keep)](int, termios& line) {
            if (lines.empty())
                return false;
            line = lines.back();
            if (keep)
                keep(line);
            return true;
        };
        device.isPseudoTerminal = [pseudoTerminal](int) { return pseudoTerminal; };
        CSerialIO::SetLineDeviceForTests(std::move(device));
    }
    ~LineRecorder() { CSerialIO::SetLineDeviceForTests({}); }
    std::vector<termios> lines;
};

// The parts of a line a test expects: one speed for both directions, the CSIZE bits, the parity
// bits and whether two stop bits are set.
struct Line
{
    speed_t speed;
    tcflag_t size;
    tcflag_t parity;
    bool twoStopBits;
};

// Checks that both speeds match, and checks size, parity (mark/space included) and stop bits. It
// also requires, for every line, that hardware and software flow control and input parity checking
// are off.
void ExpectLine(const termios& line, const Line& want)
{
    EXPECT_EQ(cfgetospeed(&line), want.speed);
    EXPECT_EQ(cfgetispeed(&line), want.speed);
    EXPECT_EQ(line.c_cflag & CSIZE, want.size);
    EXPECT_EQ(line.c_cflag & (PARENB | PARODD | CMSPAR), want.parity);
    EXPECT_EQ((line.c_cflag & CSTOPB) != 0, want.twoStopBits);
    EXPECT_EQ(line.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(line.c_iflag & (IXON | IXOFF | INPCK), 0u);
}

// Counts notifications. The counter is atomic because the watchdog thread calls Update while the
// test thread reads the count.
class CountingObserver : public CObserver
{
public:
    void Update(CObservable*) override { ++updates; }
    std::atomic<int> updates{0};
};
} // namespace

TEST(CSerialIO, ReadsReturnWhenTheBytesCameOrTheTimeRanOut)
{
    TempProfile profile;
    PtyPair pty;
    ASSERT_FALSE(pty.path.isEmpty());
    CComSettings settings;
    settings.COMPortName = pty.path;
    CSerialIO port;
    port.Open(settings);
    ASSERT_TRUE(port.IsOpen());
    // An opened port starts with a total read time-out of 3000 ms.
    EXPECT_EQ(port.GetTimeouts().readTotalConstant, 3000u);

    std::uint8_t buffer[8] = {};
    // No bytes arrive, so the read returns 0 once its 120 ms run out. The lower bound 115 allows
    // for clock granularity, and the upper bound 600 shows the read did not wait for the 3000 ms
    // default.
    port.SetReadTimeout(120);
    auto start = Clock::now();
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 0u);
    EXPECT_GE(MsSince(start), 115);
    EXPECT_LT(MsSince(start), 600);

    // All that was asked for: no waiting for the time-out.
    port.SetReadTimeout(3000);
    ASSERT_EQ(::write(pty.master, "abcdefgh", 8), 8);
    start = Clock::now();
    EXPECT_EQ(port.Read(buffer, 8), 8u);
    EXPECT_LT(MsSince(start), 500);
    EXPECT_EQ(buffer[7], 'h');

    // Bytes that trickle in are gathered until the total time-out.
    port.SetReadTimeout(300);
    // The writer sends 2 bytes at about 50 ms and 2 more at about 100 ms. The read of 8 gathers
    // all 4 and returns only when its 300 ms total ends, hence the bound of 290.
    std::thread writer([&] {
        std::this_thread::sleep_for(50ms);
        [[maybe_unused]] ssize_t a = ::write(pty.master, "12", 2);
        std::this_thread::sleep_for(50ms);
        [[maybe_unused]] ssize_t b = ::write(pty.master, "34", 2);
    });
    start = Clock::now();
    EXPECT_EQ(port.Read(buffer, 8), 4u);
    EXPECT_GE(MsSince(start), 290);
    writer.join();

    const std::uint8_t out[3] = {1, 2, 3};
    EXPECT_EQ(port.Write(out, 3), 3u);
    std::uint8_t echo[3] = {};
    EXPECT_EQ(::read(pty.master, echo, 3), 3);
    EXPECT_EQ(echo[2], 3);

    // A read after Close returns 0 rather than throwing.
    port.Close();
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.Read(buffer, 8), 0u);
}

TEST(CSerialIO, APseudoTerminalAskedForSevenBitsWithOddParityIsUsable)
{
    TempProfile profile;
    PtyPair pty;
    ASSERT_FALSE(pty.path.isEmpty());
    CComSettings settings;
    settings.COMPortName = pty.path;
    settings.Character = 0; // 7 bits
    settings.Parity = 1;    // odd
    CSerialIO port;
    ASSERT_NO_THROW(port.Open(settings));
    // Opened again, the pty already runs all of the line it can take.
    ASSERT_NO_THROW(port.Open(settings));

    // 0x81 has its top bit set; it arrives unchanged, so asking for 7 bits does not strip the byte
    // on this line.
    const std::uint8_t out[2] = {0x81, 0x7F};
    EXPECT_EQ(port.Write(out, 2), 2u);
    std::uint8_t echo[2] = {};
    EXPECT_EQ(::read(pty.master, echo, 2), 2);
    EXPECT_EQ(echo[0], 0x81);
    // The same holds for input: 0xC3 is read back whole.
    ASSERT_EQ(::write(pty.master, "\xC3", 1), 1);
    std::uint8_t in = 0;
    port.SetReadTimeout(1000);
    EXPECT_EQ(port.Read(&in, 1), 1u);
    EXPECT_EQ(in, 0xC3);
}

TEST(CSerialIO, ALineTheDeviceDidNotKeepIsRefused)
{
    TempProfile profile;
    PtyPair pty;
    CComSettings settings;
    settings.COMPortName = pty.path;
    settings.Baudrate = 3;  // 9600
    settings.Character = 0; // 7 bits
    settings.Parity = 1;    // odd
    settings.Stop = 1;      // two
    struct Case
    {
        const char* device;
        bool pseudoTerminal;
        void (*keep)(termios&);
        bool taken;
    };
    // Each case stands for a device that keeps or drops parts of the asked-for line, and taken
    // says whether Open accepts it. A pseudo-terminal may lose size and parity and still be used,
    // but not a stop bit or the speed. A real port must keep size and parity too.
    const Case cases[] = {
        {"keeps all", false, [](termios&) {}, true},
        {"pty drops size and parity", true, [](termios& l) { l.c_cflag = (l.c_cflag & ~(CSIZE | PARENB)) | CS8; },
         true},
        {"drops the parity", false, [](termios& l) { l.c_cflag &= ~PARENB; }, false},
        {"turns odd to even", false, [](termios& l) { l.c_cflag &= ~PARODD; }, false},
        {"drops the size", false, [](termios& l) { l.c_cflag = (l.c_cflag & ~CSIZE) | CS8; }, false},
        {"pty drops a stop bit", true, [](termios& l) { l.c_cflag &= ~CSTOPB; }, false},
        {"pty changes the speed", true, [](termios& l) { cfsetospeed(&l, B1200); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        LineRecorder recorder(c.pseudoTerminal, c.keep);
        CSerialIO port;
        if (c.taken)
            EXPECT_NO_THROW(port.Open(settings));
        else
            EXPECT_THROW(port.Open(settings), CException);
        // Whether the line is accepted or refused, exactly one line is set, so a refusal does not
        // try a second line.
        EXPECT_EQ(recorder.lines.size(), 1u);
    }
}

TEST(CSerialIO, SerialModeAsksTheDeviceForTheSettingsLine)
{
    TempProfile profile;
    PtyPair pty;
    struct Case
    {
        int baudIndex, byteIndex, parity, stopIndex;
        Line want;
    };
    // Going by these cases: baud index 0, 3 and 5 give 1200, 9600 and 38400. Byte index 0 gives 7
    // bits and 1 gives 8. Parity 0, 1 and 2 give none, odd and even. Stop index 1 gives two stop
    // bits.
    const Case cases[] = {
        {0, 0, 0, 1, {B1200, CS7, 0, true}},
        {3, 1, 2, 0, {B9600, CS8, PARENB, false}},
        {5, 1, 1, 0, {B38400, CS8, PARENB | PARODD, false}},
    };
    for (const Case& c : cases) {
        CComSettings settings;
        settings.COMPortName = pty.path;
        settings.Baudrate = c.baudIndex;
        settings.Character = c.byteIndex;
        settings.Parity = c.parity;
        settings.Stop = c.stopIndex;
        LineRecorder recorder;
        CSerialIO port;
        port.Open(settings);
        ASSERT_EQ(recorder.lines.size(), 1u);
        ExpectLine(recorder.lines[0], c.want);
    }
}

TEST(CSerialIO, InfraredModeUsesTheInfraredPathAndItsFixedLine)
{
    TempProfile profile;
    PtyPair pty;
    CComSettings settings;
    settings.Mode = CComSettings::ModeInfrared;
    settings.COMPortName = QStringLiteral("/nonexistent/port");
    settings.IRCOMPortName = pty.path;
    // None of these reach the infrared line.
    settings.Baudrate = 3;
    settings.Character = 0;
    settings.Parity = 2;
    settings.Stop = 1;
    {
        LineRecorder recorder;
        CSerialIO port;
        port.Open(settings);
        EXPECT_EQ(port.GetDevicePath(), pty.path);
        ASSERT_EQ(recorder.lines.size(), 1u);
        // Whatever the settings ask for, the infrared line is 1200 baud with 8 bits, odd parity
        // and one stop bit, opened on IRCOMPortName.
        ExpectLine(recorder.lines[0], {B1200, CS8, PARENB | PARODD, false});
    }

    // The serial link refuses a parity code the line does not know.
    settings.Mode = CComSettings::ModeSerial;
    settings.COMPortName = pty.path;
    settings.Parity = 7;
    CSerialIO serial;
    EXPECT_THROW(serial.Open(settings), CException);
}

TEST(CTimerThread, ExpiryNotifiesAndADisarmInTimeDoesNot)
{
    CTimerThread watchdog;
    CountingObserver observer;
    watchdog.AddObserver(&observer);
    // CreateThread(true) leaves the thread suspended until ResumeThread, as the next test relies
    // on.
    ASSERT_TRUE(watchdog.CreateThread(true));
    watchdog.ResumeThread();

    ASSERT_TRUE(watchdog.Arm(1000));
    std::this_thread::sleep_for(20ms);
    watchdog.Disarm();
    EXPECT_EQ(observer.updates, 0);

    const auto start = Clock::now();
    // Armed for 80 ms and left for 200 ms, the watchdog notifies exactly once, and no earlier than
    // the deadline.
    ASSERT_TRUE(watchdog.Arm(80));
    std::this_thread::sleep_for(200ms);
    watchdog.Disarm();
    EXPECT_EQ(observer.updates, 1);
    EXPECT_GE(MsSince(start), 80);

    // Armed afresh for the next receive.
    ASSERT_TRUE(watchdog.Arm(50));
    std::this_thread::sleep_for(150ms);
    watchdog.Disarm();
    EXPECT_EQ(observer.updates, 2);

    watchdog.Stop();
    EXPECT_TRUE(watchdog.HasEnded());
    // A disarm after the end, and a second stop, are harmless.
    watchdog.Disarm();
    watchdog.Stop();
}

TEST(CTimerThread, ArmingNeverWaitsForTheThread)
{
    // Never started: the command cannot even be posted.
    {
        CTimerThread idle;
        const auto start = Clock::now();
        // With no thread created, Arm reports failure at once, and Disarm and Stop return without
        // blocking.
        EXPECT_FALSE(idle.Arm(5000));
        idle.Disarm();
        idle.Stop();
        EXPECT_LT(MsSince(start), 100);
    }
    // Started but never resumed: the command waits in the queue, the link does not.
    CTimerThread suspended;
    CountingObserver observer;
    suspended.AddObserver(&observer);
    ASSERT_TRUE(suspended.CreateThread(true));
    const auto start = Clock::now();
    // Arm only posts a command, so it succeeds and returns at once even while the thread is still
    // suspended.
    EXPECT_TRUE(suspended.Arm(50));
    suspended.Disarm();
    EXPECT_LT(MsSince(start), 100);
    // The stale command finds nothing to guard once the thread runs.
    suspended.ResumeThread();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(observer.updates, 0);

    // A command taken up late still ends the guard at the armed deadline.
    const auto armed = Clock::now();
    ASSERT_TRUE(suspended.Arm(60));
    std::this_thread::sleep_for(150ms);
    suspended.Disarm();
    EXPECT_EQ(observer.updates, 1);
    EXPECT_GE(MsSince(armed), 60);
    suspended.Stop();
    EXPECT_TRUE(suspended.HasEnded());
}

TEST(CTimerThread, DestroyedWhileRunningEndsItsThreadFirst)
{
    // The observer is declared outside the inner scope, so it outlives the watchdog and the count
    // can still be read after destruction.
    CountingObserver observer;
    {
        CTimerThread watchdog;
        watchdog.AddObserver(&observer);
        ASSERT_TRUE(watchdog.CreateThread(true));
        watchdog.ResumeThread();
        ASSERT_TRUE(watchdog.Arm(5000));
        watchdog.Disarm();
    }
    EXPECT_EQ(observer.updates, 0);
}
