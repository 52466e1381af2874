// Runs the router simulator and talks to it over its pseudo-terminal the way the application
// does: a QSerialPort at 38400 8N2, status frames in, command frames out. Nothing of the
// application is used; the frames are built and read here from the wire layout alone.

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <signal.h>
#include <utility>

namespace {

// Starts the simulator as a child process, reads the pseudo-terminal path from its first line of
// output, and turns the characters that arrive there into whole frames with `receive`. When
// `answering` is on, it sends back one command frame per status frame, optionally altered by
// `edit`. The tests drive it by its command-line options and by one-line commands on its standard
// input, and read its `stats` answers through `ParseStats`. Frames only accumulate while something
// spins the event loop, which `WaitFor` does. So each test calls `start`, sets `edit` and
// `panelAddress` before turning `answering` on, and then waits.
constexpr char kMarker = 31;
// One marker character and 290 data characters: 192 crosspoints (3 layers of 64), the panel
// address at 193, the type or write flag at 194 and 96 map slots at 195 to 290.
constexpr int kFrame = 291;
constexpr int kSlotsAt = 195;   // first map character of a frame
constexpr int kWriteFlag = 194; // command frame
constexpr int kPanelType = 194; // status frame

// Reads as unsigned so values with bit 7 set come out as 128 to 255 rather than negative.
int At(const QByteArray& f, int i) {
    return static_cast<quint8>(f[i]);
}
void Put(QByteArray& f, int i, int value) {
    f[i] = static_cast<char>(value);
}
// Crosspoint characters run layer by layer from 1, so for dest 9 on layer 1 this reads character 1
// + 64 + 9 = 74; only the low six bits hold the source.
int Source(const QByteArray& status, int dest, int layer) {
    return At(status, 1 + layer * 64 + dest) & 63;
}
// The lock flag is bit 6 of the destination's layer-1 character (65 + dest), not a separate
// character.
bool Locked(const QByteArray& status, int dest) {
    return At(status, 65 + dest) & 64;
}

// A command frame that changes nothing: every crosspoint as the router reports it.
QByteArray Echo(const QByteArray& status, int panelAddress) {
    // Characters not set below keep 128: type and write flag clear, every map slot 0.
    QByteArray f(kFrame, static_cast<char>(128));
    f[0] = kMarker;
    // Drops whatever flag bits the status carried, keeps the source and sets bit 7 as every data
    // character needs.
    for (int i = 1; i <= 192; ++i)
        Put(f, i, (At(status, i) & 63) | 128);
    // 127 with bit 7 gives 255, the same no-panel address the status frames report.
    Put(f, 193, panelAddress | 128);
    return f;
}

void Pending(QByteArray& command, int dest, int layer, int source) {
    // 192 sets bit 7 and bit 6; the crosspoint tests show bit 6 is what makes the router take the
    // source instead of treating it as an echo.
    Put(command, 1 + layer * 64 + dest, source | 192);
}

// The map a status frame reports, back in slot order.
QList<int> ReportedMap(const QByteArray& status) {
    QList<int> map(96);
    // Status frames rotate the map by 32: m = 0 lands in slot 32, m = 63 in slot 95, m = 64
    // (character 259) in slot 0.
    for (int m = 0; m < 96; ++m)
        map[(m + 32) % 96] = At(status, kSlotsAt + m) & 63;
    return map;
}

QList<int> DefaultMap() {
    QList<int> map;
    // Slots 0 to 63 get 0 to 63, slots 64 to 95 start over at 0 to 31.
    for (int i = 0; i < 96; ++i)
        map.append(i % 64);
    return map;
}

// Polls every 5 ms through qWait, which also runs the event loop, so readyRead and thus receive
// only run inside waits like this one; done is checked before the deadline, so a condition already
// true passes even with ms 0.
bool WaitFor(const std::function<bool()>& done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

// "stats sent=1 answered=2 ... latency_ms median=0.12 p99=0.3 max=0.5" as a map.
QMap<QString, QString> ParseStats(const QString& line) {
    QMap<QString, QString> values;
    // Words without '=' or with it first are skipped, so "stats" and "latency_ms" add nothing; a
    // later key overwrites an earlier one, and a key that is absent reads as an empty string,
    // which toInt turns into 0.
    const QStringList words = line.split(' ', Qt::SkipEmptyParts);
    for (const QString& word : words) {
        const qsizetype eq = word.indexOf('=');
        if (eq > 0)
            values.insert(word.left(eq), word.mid(eq + 1));
    }
    return values;
}

// Transitions of a sequence: [8, 8, 0, 0, 8] gives [8, 0, 8].
QList<int> Runs(const QList<int>& values) {
    // An empty list gives an empty list; only changes between neighbours count, so [0, 1, 1, 0]
    // and [0, 1, 0] both give [0, 1, 0].
    QList<int> runs;
    for (int v : values) {
        if (runs.isEmpty() || runs.last() != v)
            runs.append(v);
    }
    return runs;
}

// One simulator process and the application's end of its line.
class Sim {
public:
    Sim() = default;
    Sim(const Sim&) = delete;
    Sim& operator=(const Sim&) = delete;
    // Closes the port before killing the process so the pseudo-terminal is not read while it goes
    // away.
    ~Sim() {
        port.close();
        if (proc.state() != QProcess::NotRunning) {
            proc.kill();
            proc.waitForFinished(2000);
        }
    }

    // With open false the port stays closed, which lets a test see how the simulator behaves with
    // no reader.
    bool start(const QStringList& args, bool open = true) {
        proc.setProgram(QStringLiteral(ROVE_SIM_PATH));
        proc.setArguments(args);
        proc.start();
        // The simulator's first line on standard output is the path of its end of the line;
        // without it nothing else can proceed.
        if (!proc.waitForStarted(3000) || !WaitFor([this] { return proc.canReadLine(); }, 3000))
            return false;
        path = QString::fromUtf8(proc.readLine()).trimmed();
        // frameTimes and the read gaps are measured from here.
        clock.start();
        // The port is the connection context, so the handler goes away with the port; opening and
        // closing the port later keeps the connection.
        QObject::connect(&port, &QSerialPort::readyRead, &port, [this] { receive(); });
        return !open || openPort();
    }

    bool openPort() {
        port.setPortName(path);
        port.setBaudRate(38400);
        port.setDataBits(QSerialPort::Data8);
        port.setParity(QSerialPort::NoParity);
        port.setStopBits(QSerialPort::TwoStop);
        port.setFlowControl(QSerialPort::NoFlowControl);
        // 38400 baud, 8 data bits, no parity, 2 stop bits: 11 bits per character, which
        // pacedAtTheLineRate relies on.
        return port.open(QIODevice::ReadWrite);
    }

    // Assumes each command gives exactly one line back; a missing answer returns "(no answer)"
    // after 2 s instead of failing.
    QString command(const QString& line) {
        proc.write((line + '\n').toUtf8());
        if (!WaitFor([this] { return proc.canReadLine(); }, 2000))
            return QStringLiteral("(no answer)");
        return QString::fromUtf8(proc.readLine()).trimmed();
    }

    bool waitFrames(qsizetype count, int ms = 3000) {
        return WaitFor([&] { return frames.size() >= count; }, ms);
    }
    bool waitAnswers(int count, int ms = 3000) {
        return WaitFor([&] { return answers >= count; }, ms);
    }

    // Stops the simulator with a signal (or "quit" when sig is 0) and returns its last line.
    QString stop(int sig) {
        // "quit" goes through command, which consumes one answer line; the stats line is then
        // expected among what is left on standard output.
        if (sig == 0)
            command(QStringLiteral("quit"));
        else
            ::kill(static_cast<pid_t>(proc.processId()), sig);
        // A process that has already ended skips the wait; one still alive after 3 s is reported
        // as such instead of killed here.
        if (proc.state() != QProcess::NotRunning && !proc.waitForFinished(3000))
            return QStringLiteral("(still running)");
        // Reads all output left after exit, so the last non-empty line is the one printed on the
        // way out.
        const QStringList lines =
            QString::fromUtf8(proc.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        return lines.isEmpty() ? QString() : lines.last().trimmed();
    }

    QProcess proc;
    QSerialPort port;
    QString path;
    QElapsedTimer clock;

    QByteArray rx;
    QList<QByteArray> frames; // complete frames: a marker and 290 characters without one
    // Time of the read that completed each frame, so frames finished by one read share a time.
    QList<qint64> frameTimes;
    int reads = 0;
    qint64 bytes = 0;
    // Counts bytes skipped while looking for a marker; bytes dropped in receive because a second
    // marker came too early are not counted.
    qint64 strayBytes = 0; // before a marker
    // -1 until the first read, so the first read sets no gap.
    qint64 lastRead = -1;
    qint64 longestGap = 0;

    // Answering: every status frame gets an echo for panelAddress, changed by edit(n, frame)
    // where n counts the answers from 0.
    bool answering = false;
    // 127 is the no-panel address in both directions.
    int panelAddress = 127;
    // Called with the answer number, starting at 0, and the echo already built; it may change or
    // shorten the frame before it is written.
    std::function<void(int, QByteArray&)> edit;
    int answers = 0;

private:
    // Each read appends to rx and then takes out every complete frame it now holds, answering each
    // one before looking for the next.
    void receive() {
        const QByteArray data = port.readAll();
        const qint64 now = clock.elapsed();
        if (lastRead >= 0)
            longestGap = std::max(longestGap, now - lastRead);
        lastRead = now;
        ++reads;
        bytes += data.size();
        rx += data;
        for (;;) {
            const qsizetype marker = rx.indexOf(kMarker);
            // Without a marker nothing in rx can start a frame, so it is all counted stray and
            // dropped.
            if (marker < 0) {
                strayBytes += rx.size();
                rx.clear();
                return;
            }
            strayBytes += marker;
            rx.remove(0, marker);
            // A partial frame stays at the front of rx until more characters arrive.
            if (rx.size() < kFrame)
                return;
            const qsizetype next = rx.indexOf(kMarker, 1);
            // A marker inside the first 291 characters means the candidate was cut short; it is
            // dropped and the search restarts at the second marker. Data characters carry bit 7
            // and so can never be mistaken for 31.
            if (next > 0 && next < kFrame) {
                rx.remove(0, next);
                continue;
            }
            const QByteArray frame = rx.left(kFrame);
            rx.remove(0, kFrame);
            frames.append(frame);
            frameTimes.append(now);
            // The answer is written from inside the handler, right after the frame that caused it.
            if (answering) {
                QByteArray command = Echo(frame, panelAddress);
                if (edit)
                    edit(answers, command);
                port.write(command);
                // Counted after the edit, so edit sees 0 for the first answer.
                ++answers;
            }
        }
    }
};

} // namespace

// Qt Test runs each private slot as a test and feeds it once for each row added by its _data slot.
class TestSim : public QObject {
    Q_OBJECT

private slots:
    void framesHaveTheLayout_data();
    void framesHaveTheLayout();
    void seedIsReproducible();
    void pacedAtTheLineRate_data();
    void pacedAtTheLineRate();
    void crosspointCommands_data();
    void crosspointCommands();
    void lockTogglesOncePerRun();
    void undoActsOncePerRun_data();
    void undoActsOncePerRun();
    void panelReport_data();
    void panelReport();
    void panelWrite_data();
    void panelWrite();
    void statsAtExit_data();
    void statsAtExit();
    void stdinCommands_data();
    void stdinCommands();
    void endOfStdinKeepsRunning();
    void faults_data();
    void faults();
    void neverBlocksOnAnUnreadPort();
    void publishesAndRemovesTheLink();
    void badOptions_data();
    void badOptions();
    void help();
};

void TestSim::framesHaveTheLayout_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("identity");
    QTest::newRow("all zero by default") << QStringList{} << false;
    QTest::newRow("identity") << QStringList{"--identity"} << true;
}

void TestSim::framesHaveTheLayout() {
    QFETCH(QStringList, args);
    QFETCH(bool, identity);
    Sim sim;
    // --rate 8 speeds the line eightfold so four frames arrive quickly.
    QVERIFY(sim.start(args << "--rate"
                           << "8"));
    QVERIFY(sim.path.startsWith("/dev/"));
    QVERIFY(sim.waitFrames(4));

    for (const QByteArray& f : std::as_const(sim.frames)) {
        QCOMPARE(f.size(), kFrame);
        QCOMPARE(At(f, 0), 31);
        for (int i = 1; i < kFrame; ++i)
            QVERIFY2(At(f, i) & 128, qPrintable(QString("character %1").arg(i)));
        for (int dest = 0; dest < 64; ++dest) {
            for (int layer = 0; layer < 3; ++layer)
                QCOMPARE(Source(f, dest, layer), identity ? dest : 0);
            QVERIFY(!Locked(f, dest));
        }
        // No panel attached: address 127, type 0, an empty map.
        QCOMPARE(At(f, 193), 255);
        QCOMPARE(At(f, kPanelType), 128);
        for (int i = kSlotsAt; i < kFrame; ++i)
            QCOMPARE(At(f, i), 128);
    }
}

void TestSim::seedIsReproducible() {
    Sim a, b, c;
    QVERIFY(a.start({"--seed", "42", "--rate", "8"}));
    QVERIFY(b.start({"--seed", "42", "--rate", "8"}));
    QVERIFY(c.start({"--seed", "43", "--rate", "8"}));
    QVERIFY(a.waitFrames(1) && b.waitFrames(1) && c.waitFrames(1));
    // Only the crosspoint characters are compared; same seed must give the same start, another
    // seed a different one, and not all zero.
    const QByteArray xa = a.frames.first().mid(1, 192);
    QCOMPARE(b.frames.first().mid(1, 192), xa);
    QVERIFY(c.frames.first().mid(1, 192) != xa);
    QVERIFY(xa != QByteArray(192, static_cast<char>(128)));
}

void TestSim::pacedAtTheLineRate_data() {
    QTest::addColumn<double>("rate");
    QTest::newRow("38400 baud") << 1.0;
    QTest::newRow("four times as fast") << 4.0;
}

void TestSim::pacedAtTheLineRate() {
    QFETCH(double, rate);
    Sim sim;
    QVERIFY(sim.start({"--rate", QString::number(rate)}));
    QVERIFY(sim.waitFrames(2));
    const int firstReads = sim.reads;
    const qsizetype first = sim.frames.size();
    // Waits about six seconds of line time whatever the rate: 6 frames at rate 1, 24 at rate 4.
    QVERIFY(sim.waitFrames(first + static_cast<qsizetype>(6 * rate)));

    const qsizetype n = sim.frames.size() - first;
    // Measured from the last frame before counting began, so n frames span n intervals.
    const double interval = static_cast<double>(sim.frameTimes.last() - sim.frameTimes[first - 1]) /
                            static_cast<double>(n);
    // 291 characters times 11 bits is 3201 bits, which at 38400 baud take 83.4 ms, or 20.8 ms at
    // rate 4.
    const double nominal = 291 * 11 * 1000.0 / 38400.0 / rate; // 83.4 ms at rate 1
    QVERIFY2(interval > 0.6 * nominal && interval < 1.6 * nominal,
             qPrintable(QString("%1 ms per frame, nominal %2").arg(interval).arg(nominal)));
    // The characters come in pieces, not a frame at a time.
    QVERIFY2(sim.reads - firstReads > 2 * n,
             qPrintable(QString("%1 reads for %2 frames").arg(sim.reads - firstReads).arg(n)));
}

void TestSim::crosspointCommands_data() {
    QTest::addColumn<int>("dest");
    QTest::addColumn<int>("layer");
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<bool>("lockFirst");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("routed");

    QTest::newRow("pending change routes") << 9 << 0 << 5 << true << false << "" << true;
    QTest::newRow("last destination, layer 3, source 64")
        << 63 << 2 << 63 << true << false << "" << true;
    QTest::newRow("without the pending bit only echoes")
        << 9 << 1 << 5 << false << false << "" << false;
    QTest::newRow("locked destination ignores it") << 9 << 0 << 5 << true << true << "" << false;
    QTest::newRow("character without bit 7 spoils the frame")
        << 9 << 0 << 5 << true << false << "bit7" << false;
    QTest::newRow("frame one character short") << 9 << 0 << 5 << true << false << "short" << false;
}

void TestSim::crosspointCommands() {
    QFETCH(int, dest);
    QFETCH(int, layer);
    QFETCH(int, source);
    QFETCH(bool, pending);
    QFETCH(bool, lockFirst);
    QFETCH(QString, damage);
    QFETCH(bool, routed);

    Sim sim;
    QVERIFY(sim.start({"--rate", "8"}));
    // The command numbers destinations from 1, the wire from 0.
    if (lockFirst)
        QVERIFY(sim.command(QString("lock %1").arg(dest + 1)).startsWith("ok"));
    sim.edit = [&](int, QByteArray& c) {
        if (pending)
            Pending(c, dest, layer, source);
        else
            Put(c, 1 + layer * 64 + dest, source | 128);
        // Character 250 is a map slot; 5 has no bit 7.
        if (damage == "bit7")
            Put(c, 250, 5);
        else if (damage == "short")
            c.chop(1);
    };
    sim.answering = true;

    if (routed) {
        // Waits until the route shows up in a status frame, which can happen before many answers
        // are sent.
        QVERIFY(WaitFor(
            [&] {
                return !sim.frames.isEmpty() && Source(sim.frames.last(), dest, layer) == source;
            },
            3000));
    } else {
        // Eight answers and then two more frames give the simulator time to act on commands it
        // should ignore; the source must still be 0.
        QVERIFY(sim.waitAnswers(8));
        QVERIFY(sim.waitFrames(sim.frames.size() + 2));
        QCOMPARE(Source(sim.frames.last(), dest, layer), 0);
    }
    for (int other = 0; other < 3; ++other) {
        if (other != layer)
            QCOMPARE(Source(sim.frames.last(), dest, other), 0);
    }
    // Sources read back numbered from 1, so an unchanged 0 reads "1" and the row with source 63 on
    // layer 2 expects "layer3 64".
    const QString expect = QString("layer%1 %2").arg(layer + 1).arg(routed ? source + 1 : 1);
    QVERIFY(sim.command(QString("status %1").arg(dest + 1)).contains(expect));

    const auto stats = ParseStats(sim.command("stats"));
    if (damage.isEmpty()) {
        QCOMPARE(stats["garbled"], QString("0"));
        // A routed row may finish before eight commands have gone out.
        QVERIFY(stats["commands"].toInt() >= 8 || routed);
    } else {
        QCOMPARE(stats["commands"], QString("0"));
        QVERIFY(stats["garbled"].toInt() > 0);
    }
    QCOMPARE(stats["refused"].toInt() > 0, lockFirst);
}

void TestSim::lockTogglesOncePerRun() {
    // Answers 0..4 carry the lock toggle, 5..6 do not (and ask for a route, which the lock
    // holds off), 7..9 carry it again; then plain echoes.
    const int dest = 20;
    Sim sim;
    QVERIFY(sim.start({"--rate", "8"}));
    sim.edit = [&](int n, QByteArray& c) {
        // 40 in the layer-1 character is the toggle these answers use; the simulator acts once per
        // run of frames carrying it, so two runs lock and then unlock.
        if (n < 5 || (n >= 7 && n < 10))
            Put(c, 1 + dest, 40);
        else if (n < 7)
            Pending(c, dest, 1, 7);
    };
    sim.answering = true;
    QVERIFY(sim.waitAnswers(14));
    QVERIFY(sim.waitFrames(sim.frames.size() + 2));

    QList<int> lock;
    for (const QByteArray& f : std::as_const(sim.frames))
        lock.append(Locked(f, dest) ? 1 : 0);
    QCOMPARE(Runs(lock), (QList<int>{0, 1, 0}));
    QCOMPARE(Source(sim.frames.last(), dest, 1), 0);
    for (int other = 0; other < 64; ++other) {
        if (other != dest)
            QVERIFY(!Locked(sim.frames.last(), other));
    }
    const auto stats = ParseStats(sim.command("stats"));
    // Ten frames with the toggle count as two locks, one per run.
    QCOMPARE(stats["locks"], QString("2"));
    QCOMPARE(stats["refused"], QString("2"));
}

void TestSim::undoActsOncePerRun_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QList<bool>>("undone"); // per layer

    QTest::newRow("all layers") << 39 << false << QList<bool>{true, true, true};
    QTest::newRow("layer 2 only") << 34 << false << QList<bool>{false, true, false};
    QTest::newRow("layers 1 and 3") << 37 << false << QList<bool>{true, false, true};
    QTest::newRow("locked destination") << 39 << true << QList<bool>{false, false, false};
}

void TestSim::undoActsOncePerRun() {
    QFETCH(int, code);
    QFETCH(bool, locked);
    QFETCH(QList<bool>, undone);
    const int dest = 33;

    Sim sim;
    QVERIFY(sim.start({"--rate", "8"}));
    // Source 9 (8 on the wire) replaces 0 on every layer: the undo goes back to 0.
    QVERIFY(sim.command("route 34 all 9").startsWith("ok"));
    if (locked)
        QVERIFY(sim.command("lock 34").startsWith("ok"));
    QVERIFY(WaitFor(
        [&] { return !sim.frames.isEmpty() && Source(sim.frames.last(), dest, 0) == 8; }, 3000));
    // Starts the record from a frame already showing source 8, so Runs begins at 8.
    sim.frames = {sim.frames.last()};

    // Two runs of five undo frames with two plain frames between them.
    sim.edit = [&](int n, QByteArray& c) {
        // Runs at answers 0 to 4 and 7 to 11, plain echoes at 5, 6 and from 12 on; 16 answers
        // cover both runs and some echoes after.
        if (n < 5 || (n >= 7 && n < 12))
            Put(c, 1 + dest, code);
    };
    sim.answering = true;
    QVERIFY(sim.waitAnswers(16));
    QVERIFY(sim.waitFrames(sim.frames.size() + 2));

    for (int layer = 0; layer < 3; ++layer) {
        QList<int> sources;
        for (const QByteArray& f : std::as_const(sim.frames))
            sources.append(Source(f, dest, layer));
        // An undo swaps back to the source before the change, the second one swaps again.
        const QList<int> expected = undone[layer] ? QList<int>{8, 0, 8} : QList<int>{8};
        QCOMPARE(Runs(sources), expected);
    }
    const auto stats = ParseStats(sim.command("stats"));
    // Two runs count as two undos; on a locked destination neither acts.
    QCOMPARE(stats["undos"], QString(locked ? "0" : "2"));
}

void TestSim::panelReport_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("ask");             // address in the command frames, 127 = none
    QTest::addColumn<QList<int>>("reported"); // addresses seen over the last frames
    QTest::addColumn<int>("type");            // of the reported panel, when only one is

    QTest::newRow("no panel") << QStringList{} << 127 << QList<int>{127} << 0;
    // The list address 3 is reported on the wire as 2.
    QTest::newRow("one panel, none asked for")
        << QStringList{"--panel", "3:2"} << 127 << QList<int>{2} << 2;
    QTest::newRow("two panels in turn")
        << QStringList{"--panel", "1:0", "--panel", "5:4"} << 127 << QList<int>{0, 4} << -1;
    QTest::newRow("the panel asked for")
        << QStringList{"--panel", "1:0", "--panel", "5:4"} << 4 << QList<int>{4} << 4;
    QTest::newRow("asked for an address without a panel")
        << QStringList{"--panel", "1:0", "--panel", "5:4"} << 9 << QList<int>{0, 4} << -1;
    // List address 32 is wire address 31, the largest one the tests attach.
    QTest::newRow("address 32") << QStringList{"--panel", "32:1"} << 31 << QList<int>{31} << 1;
}

void TestSim::panelReport() {
    QFETCH(QStringList, args);
    QFETCH(int, ask);
    QFETCH(QList<int>, reported);
    QFETCH(int, type);

    Sim sim;
    QVERIFY(sim.start(args << "--rate"
                           << "8"));
    sim.panelAddress = ask;
    sim.answering = true;
    QVERIFY(sim.waitAnswers(4));
    // The extra frame skips one that may have been sent before the answers took effect.
    const qsizetype from = sim.frames.size() + 1; // after the answers have reached it
    QVERIFY(sim.waitFrames(from + 6));

    QList<int> seen;
    for (qsizetype i = from; i < sim.frames.size(); ++i) {
        const QByteArray& f = sim.frames[i];
        const int address = At(f, 193) & 127;
        seen.append(address);
        if (address == 127) {
            QCOMPARE(At(f, kPanelType), 128);
            // With no panel the whole map is zero.
            QCOMPARE(ReportedMap(f), QList<int>(96, 0));
        } else {
            // Type -1 in a row means more than one panel is reported and the type is not checked.
            if (type >= 0)
                QCOMPARE(At(f, kPanelType), type | 128);
            // Slot i = i mod 64, rotated: character 195 carries slot 32, 259 slot 0.
            QCOMPARE(ReportedMap(f), DefaultMap());
            QCOMPARE(At(f, kSlotsAt) & 63, 32);
            QCOMPARE(At(f, 259) & 63, 0);
        }
    }
    QList<int> distinct = seen;
    std::sort(distinct.begin(), distinct.end());
    // Sorted and made unique so that only the set of addresses is compared with the row.
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    QCOMPARE(distinct, reported);
    if (reported.size() > 1) {
        for (qsizetype i = 1; i < seen.size(); ++i)
            QVERIFY(seen[i] != seen[i - 1]); // one panel per frame, in turn
    }
}

void TestSim::panelWrite_data() {
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("writeTo");     // wire address; the panel is at 2 (3 in the list)
    QTest::addColumn<int>("writeFrames"); // answers that carry the write flag
    QTest::addColumn<bool>("written");

    QTest::newRow("taken at once") << 0 << 2 << 1000 << true;
    QTest::newRow("taken after a delay") << 6 << 2 << 1000 << true;
    QTest::newRow("write given up before the delay") << 30 << 2 << 2 << false;
    QTest::newRow("address without a panel") << 0 << 6 << 1000 << false;
}

void TestSim::panelWrite() {
    QFETCH(int, delay);
    QFETCH(int, writeTo);
    QFETCH(int, writeFrames);
    QFETCH(bool, written);

    Sim sim;
    QVERIFY(sim.start(
        {"--rate", "8", "--panel", "3:1", "--panel-write-delay", QString::number(delay)}));
    QList<int> map;
    // Slots 0 to 63 get 63 down to 0 and slots 64 to 95 get 63 down to 32, so the map differs from
    // DefaultMap.
    for (int k = 0; k < 96; ++k)
        map.append(63 - k % 64);

    qsizetype writeSentAt = -1; // frames received when the first write went out
    sim.panelAddress = writeTo;
    sim.edit = [&](int n, QByteArray& c) {
        for (int k = 0; k < 96; ++k)
            Put(c, kSlotsAt + k, map[k] | 128);
        if (n < writeFrames) {
            Put(c, kWriteFlag, 129);
            // Counts frames received when the first write went out, so the delay can be measured
            // in frames.
            if (writeSentAt < 0)
                writeSentAt = sim.frames.size();
        }
    };
    sim.answering = true;

    auto newMapAt = [&]() -> qsizetype {
        for (qsizetype i = 0; i < sim.frames.size(); ++i) {
            // Only frames reporting wire address 2 count, which keeps the "address without a
            // panel" row from being matched by another panel.
            if ((At(sim.frames[i], 193) & 127) == 2 && ReportedMap(sim.frames[i]) == map)
                return i;
        }
        return -1;
    };
    if (written) {
        QVERIFY(WaitFor([&] { return newMapAt() >= 0; }, 3000));
        // Frames that still showed the old map after the write was sent.
        const qsizetype oldFrames = newMapAt() - writeSentAt;
        if (delay == 0)
            QVERIFY2(oldFrames <= 2, qPrintable(QString::number(oldFrames)));
        else
            QVERIFY2(oldFrames >= delay, qPrintable(QString::number(oldFrames)));
        // 129 is type 1 with bit 7, the type the panel was attached with.
        QCOMPARE(At(sim.frames[newMapAt()], kPanelType), 129);
    } else {
        // 42 frames in the "given up" row, longer than the 30-frame delay, so a late write would
        // still be seen.
        QVERIFY(sim.waitFrames(delay + 12));
        QCOMPARE(newMapAt(), -1);
        QCOMPARE(ReportedMap(sim.frames.last()), DefaultMap());
    }

    QString expect = "ok panel 3 type 1 map";
    // The map command lists all 96 slots in slot order after "map".
    for (int v : written ? map : DefaultMap())
        expect += ' ' + QString::number(v);
    QCOMPARE(sim.command("map 3"), expect);
    QCOMPARE(ParseStats(sim.command("stats"))["panel_writes"], QString(written ? "1" : "0"));
}

void TestSim::statsAtExit_data() {
    QTest::addColumn<int>("sig"); // 0: the quit command
    QTest::addColumn<bool>("answer");
    QTest::newRow("SIGTERM") << int(SIGTERM) << true;
    QTest::newRow("SIGINT") << int(SIGINT) << true;
    QTest::newRow("quit") << 0 << true;
    QTest::newRow("never answered") << int(SIGTERM) << false;
}

void TestSim::statsAtExit() {
    QFETCH(int, sig);
    QFETCH(bool, answer);
    Sim sim;
    QVERIFY(sim.start({"--rate", "8"}));
    sim.answering = answer;
    // Twelve frames so the stats have something to count before the stop.
    QVERIFY(sim.waitFrames(12));

    const auto running = ParseStats(sim.command("stats"));
    QVERIFY(running["sent"].toInt() >= 12);

    const QString last = sim.stop(sig);
    QCOMPARE(sim.proc.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.proc.exitCode(), 0);
    QVERIFY2(last.startsWith("stats "), qPrintable(last));
    const auto stats = ParseStats(last);
    const int sent = stats["sent"].toInt();
    const int answered = stats["answered"].toInt();
    QVERIFY(sent >= running["sent"].toInt());
    if (!answer) {
        QCOMPARE(answered, 0);
        QCOMPARE(stats["median"], QString("-"));
        return;
    }
    // At rate 8 each frame is about 10 ms, so at least half of the frames sent should have been
    // answered by the time the stats are printed.
    QVERIFY2(answered >= sent / 2 && answered <= sent, qPrintable(last));
    QVERIFY(stats["commands"].toInt() >= answered);
    bool ok1 = false, ok2 = false, ok3 = false;
    const double median = stats["median"].toDouble(&ok1);
    const double p99 = stats["p99"].toDouble(&ok2);
    const double max = stats["max"].toDouble(&ok3);
    QVERIFY2(ok1 && ok2 && ok3, qPrintable(last));
    // The latencies must be ordered and below one second.
    QVERIFY(0 <= median && median <= p99 && p99 <= max && max < 1000);
}

void TestSim::stdinCommands_data() {
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("answers"); // expected starts of the answers

    QTest::newRow("route and status, numbered from 1")
        << QStringList{"route 10 all 6", "route 10 2 7", "status 10", "status 64"}
        << QStringList{"ok dest 10 layer1 6 layer2 6 layer3 6 unlocked",
                       "ok dest 10 layer1 6 layer2 7 layer3 6 unlocked",
                       "ok dest 10 layer1 6 layer2 7 layer3 6 unlocked",
                       "ok dest 64 layer1 1 layer2 1 layer3 1 unlocked"};
    QTest::newRow("lock refuses a route, undo goes back")
        << QStringList{"route 5 1 3", "lock 5", "route 5 1 4", "undo 5", "unlock 5", "undo 5 1"}
        << QStringList{"ok dest 5 layer1 3",
                       "ok dest 5 layer1 3 layer2 1 layer3 1 locked",
                       "err dest 5 is locked",
                       "err dest 5 is locked",
                       "ok dest 5",
                       "ok dest 5 layer1 1"};
    QTest::newRow("out of range and malformed")
        << QStringList{"route 65 1 1", "route 1 4 1", "route 1 1 0", "lock 0", "status x",
                       "panel 33 1",   "panel 1 5",   "drop 1.5",    "rate 0", "silent -1"}
        << QStringList(10, "err usage:");
    QTest::newRow("unknown command")
        << QStringList{"frobnicate 1"} << QStringList{"err unknown command 'frobnicate'"};
    QTest::newRow("panels") << QStringList{"map 5", "panel 5 3", "map 5", "detach 5", "map 5"}
                            << QStringList{"err panel 5 is not attached", "ok panel 5 type 3",
                                           "ok panel 5 type 3 map 0 1 2 3", "ok panel 5 detached",
                                           "err panel 5 is not attached"};
    QTest::newRow("faults and rate")
        << QStringList{"drop 0.5", "corrupt 0", "garbage 0.01", "rate 2", "silent 0", "help"}
        << QStringList{"ok drop 0.5", "ok corrupt 0",   "ok garbage 0.01",
                       "ok rate 2",   "ok silent 0 ms", "ok commands:"};
}

void TestSim::stdinCommands() {
    QFETCH(QStringList, commands);
    QFETCH(QStringList, answers);
    Sim sim;
    // No port is needed to talk on standard input.
    QVERIFY(sim.start({}, false));
    for (qsizetype i = 0; i < commands.size(); ++i) {
        const QString answer = sim.command(commands[i]);
        QVERIFY2(answer.startsWith(answers[i]),
                 qPrintable(commands[i] + " -> " + answer + ", expected " + answers[i]));
    }
}

void TestSim::endOfStdinKeepsRunning() {
    Sim sim;
    QVERIFY(sim.start({"--rate", "8"}));
    // Closing standard input must not stop the frames, and SIGTERM afterwards still gives the
    // stats line.
    sim.proc.closeWriteChannel();
    QVERIFY(sim.waitFrames(3));
    const qsizetype before = sim.frames.size();
    QVERIFY(sim.waitFrames(before + 10));
    QCOMPARE(sim.proc.state(), QProcess::Running);
    QVERIFY(sim.stop(SIGTERM).startsWith("stats "));
}

void TestSim::faults_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("expect");

    QTest::newRow("silent by option")
        << QStringList{"--silent-after-ms", "150", "--silent-for-ms", "500"} << ""
        << "gap";
    QTest::newRow("silent by command") << QStringList{} << "silent 500"
                                       << "gap";
    QTest::newRow("every character dropped") << QStringList{"--drop-rate", "1"} << ""
                                             << "none";
    QTest::newRow("dropped by command") << QStringList{} << "drop 1"
                                        << "none";
    QTest::newRow("every character corrupted") << QStringList{"--corrupt-rate", "1"} << ""
                                               << "broken";
    QTest::newRow("garbage before every frame") << QStringList{"--garbage-rate", "1"} << ""
                                                << "garbage";
}

void TestSim::faults() {
    QFETCH(QStringList, args);
    QFETCH(QString, command);
    QFETCH(QString, expect);
    Sim sim;
    QVERIFY(sim.start(args << "--rate"
                           << "4"));
    if (!command.isEmpty()) {
        QVERIFY(sim.waitFrames(2));
        QVERIFY(sim.command(command).startsWith("ok"));
        // Frames already in flight when the command took effect are let in and then discarded with
        // the counters.
        QTest::qWait(50); // what was on its way before the command
        sim.frames.clear();
        sim.strayBytes = 0;
        sim.bytes = 0;
        sim.longestGap = 0;
    }

    if (expect == "gap") {
        // 500 ms of silence must show up as a gap of at least 350 ms, and frames must come back
        // afterwards.
        QVERIFY(WaitFor([&] { return sim.longestGap >= 350 && sim.frames.size() >= 3; }, 3000));
    } else if (expect == "none") {
        QTest::qWait(300);
        QCOMPARE(sim.bytes, 0);
        // Nothing arrives, yet the simulator still counts frames as sent.
        QVERIFY(ParseStats(sim.command("stats"))["sent"].toInt() > 0);
    } else if (expect == "broken") {
        QVERIFY(WaitFor([&] { return sim.bytes > 5 * kFrame; }, 3000));
        // More than five frames' worth of bytes came in, but none made a whole frame.
        QCOMPARE(sim.frames.size(), 0);
    } else {
        QVERIFY(sim.waitFrames(8));
        // Garbage before frames shows up as bytes skipped before markers and as more bytes than
        // the frames account for.
        QVERIFY(sim.strayBytes >= 7);
        QVERIFY(sim.bytes > sim.frames.size() * kFrame);
    }
}

void TestSim::neverBlocksOnAnUnreadPort() {
    Sim sim;
    QVERIFY(sim.start({"--rate", "20"}, false));
    // At rate 20, 38400 / 11 is about 3491 characters a second times 20, about 69 800; in 600 ms
    // that is about 41 900.
    QTest::qWait(600); // far more than the line can hold: about 40 000 characters are due
    QElapsedTimer answer;
    answer.start();
    const auto stats = ParseStats(sim.command("stats"));
    // An answer within a second shows the full line did not hold up the command input.
    QVERIFY(answer.elapsed() < 1000);
    QVERIFY2(stats["unread"].toInt() > 0, qPrintable(stats.value("unread")));

    // Open, close and open again: frames flow each time.
    for (int round = 0; round < 2; ++round) {
        QVERIFY(sim.openPort());
        const qsizetype before = sim.frames.size();
        QVERIFY(sim.waitFrames(before + 5));
        sim.port.close();
        // Drops a partial frame from the closed session so it is not joined to the next one.
        sim.rx.clear();
    }
    QCOMPARE(sim.proc.state(), QProcess::Running);
}

void TestSim::publishesAndRemovesTheLink() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString link = dir.filePath("router");
    {
        Sim sim;
        QVERIFY(sim.start({"--link", link}, false));
        QCOMPARE(QFileInfo(link).symLinkTarget(), sim.path);
        QVERIFY(sim.stop(SIGTERM).startsWith("stats "));
        // exists follows the link, so isSymLink is needed as well to rule out a dangling link left
        // behind.
        QVERIFY(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink());
    }
    // A plain file in the way is left alone.
    QFile file(link);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QProcess proc;
    proc.start(QStringLiteral(ROVE_SIM_PATH), {"--link", link});
    QVERIFY(proc.waitForFinished(3000));
    // Exit code 1 is what the simulator gives when the link path is already taken by a plain file.
    QCOMPARE(proc.exitCode(), 1);
    QVERIFY(QFileInfo(link).isFile());
}

void TestSim::badOptions_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("unknown option") << QStringList{"--bogus"};
    QTest::newRow("panel address 33") << QStringList{"--panel", "33:1"};
    QTest::newRow("panel address 0") << QStringList{"--panel", "0:1"};
    QTest::newRow("panel type 5") << QStringList{"--panel", "1:5"};
    QTest::newRow("panel without type") << QStringList{"--panel", "4"};
    QTest::newRow("rate 0") << QStringList{"--rate", "0"};
    QTest::newRow("probability above 1") << QStringList{"--drop-rate", "2"};
    QTest::newRow("missing value") << QStringList{"--seed"};
    QTest::newRow("identity and seed") << QStringList{"--identity", "--seed", "1"};
    QTest::newRow("silence without length") << QStringList{"--silent-after-ms", "100"};
}

void TestSim::badOptions() {
    QFETCH(QStringList, args);
    QProcess proc;
    proc.start(QStringLiteral(ROVE_SIM_PATH), args);
    QVERIFY(proc.waitForFinished(3000));
    // Bad options give exit code 2, only an error message and no pseudo-terminal path.
    QCOMPARE(proc.exitCode(), 2);
    QVERIFY(proc.readAllStandardOutput().isEmpty());
    QVERIFY(!proc.readAllStandardError().isEmpty());
}

void TestSim::help() {
    QProcess proc;
    proc.start(QStringLiteral(ROVE_SIM_PATH), {"--help"});
    QVERIFY(proc.waitForFinished(3000));
    QCOMPARE(proc.exitCode(), 0);
    const QString text = QString::fromUtf8(proc.readAllStandardOutput());
    for (const char* flag :
         {"--link", "--rate", "--seed", "--identity", "--panel ", "--panel-write-delay",
          "--silent-after-ms", "--silent-for-ms", "--drop-rate", "--corrupt-rate", "--garbage-rate",
          "route DEST", "stats", "quit"})
        QVERIFY2(text.contains(flag), flag);
}

// Runs the tests on a core application, whose event loop QProcess and QSerialPort need.
QTEST_GUILESS_MAIN(TestSim)
#include "tst_sim.moc"
