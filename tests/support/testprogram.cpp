/*
 * Offers two ways to run the program: inside the test process through TestProgram, or as a
 * separate process through startProgram().
 */
#include "support/testprogram.h"

#include <QProcess>

// Members are built in declaration order, so the database and the message recorder are in place
// before Program is constructed.
TestProgram::TestProgram(bool withSampleProducts)
    : m_db(withSampleProducts), m_program(std::make_unique<Program>())
{
}

// The windows go before the database they show.
TestProgram::~TestProgram() = default;

QWidget* TestProgram::show(WindowId id)
{
    QWidget* w = m_program->windows().show(id);
    if (!w)
        qFatal("window %d did not open", int(id));
    return w;
}

StartedProgram startProgram(const QString& program, const QString& databaseFile)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(program,
                  {QStringLiteral("--test-quit-after-start"), QStringLiteral("--database"), databaseFile});
    StartedProgram started;
    // Also false when the program could not be started; exitCode then stays -1 and both texts
    // empty.
    if (!process.waitForFinished(30000)) {
        process.kill();
        // Waits for the killed process to end before its QProcess is destroyed.
        process.waitForFinished();
        return started;
    }
    started.exitCode = process.exitCode();
    started.out = QString::fromUtf8(process.readAllStandardOutput());
    started.err = QString::fromUtf8(process.readAllStandardError());
    return started;
}
