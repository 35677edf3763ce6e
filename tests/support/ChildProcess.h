#pragma once

// One way for a test to run a program in a process of its own and see what it left: its exit
// code, whether it ended normally in time, and what it wrote. A child that runs past its time is
// killed, so no test waits forever on one.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>

namespace galvista::test {

/// What to give the child beyond its arguments.
struct ChildSetup {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    /// Runs in the child between fork and exec (limits, signals, a change of user).
    std::function<void()> inChild;
    /// Written to the child's standard input, which is then closed.
    QByteArray input;
    int timeoutMs = 120000;
};

/// How a child process ended.
struct ChildRun {
    int exitCode = -1;
    bool crashed = true;    ///< it did not end normally (killed by a signal, or never started)
    bool timedOut = false;  ///< it ran past its time and was killed
    QByteArray out, err;

    QString outText() const { return QString::fromLocal8Bit(out); }
    QString errText() const { return QString::fromLocal8Bit(err); }
};

/// Runs `program` with `args` to its end (or its time).
inline ChildRun RunChild(const QString& program, const QStringList& args,
                         const ChildSetup& setup = {}) {
    QProcess p;
    p.setProcessEnvironment(setup.environment);
    if (setup.inChild) p.setChildProcessModifier(setup.inChild);
    p.start(program, args);
    ChildRun r;
    if (!p.waitForStarted(setup.timeoutMs)) {
        r.err = p.errorString().toLocal8Bit();
        return r;
    }
    if (!setup.input.isEmpty()) p.write(setup.input);
    p.closeWriteChannel();
    if (!p.waitForFinished(setup.timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.timedOut = true;
        r.err = "timed out";
        return r;
    }
    r.crashed = p.exitStatus() != QProcess::NormalExit;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

#ifdef GALVISTA_BATCH
/// Runs galvista-batch with `args`.
inline ChildRun RunBatchTool(const QStringList& args, const ChildSetup& setup = {}) {
    return RunChild(QStringLiteral(GALVISTA_BATCH), args, setup);
}
#endif

#ifdef GALVISTA_APP
/// Runs the window program galvista with `args`.
inline ChildRun RunApp(const QStringList& args, const ChildSetup& setup = {}) {
    return RunChild(QStringLiteral(GALVISTA_APP), args, setup);
}
#endif

}  // namespace galvista::test
