/*
 * Starts an external program on a file and turns a missing file, a failed start or a bad exit into
 * one callback with a reason. Two signal handlers share the work; in any one run only one of them
 * reports and deletes the process.
 */
#include "ui/widgets/common/OpenDocument.h"

#include <QFileInfo>
#include <QProcess>

namespace tilvaro::ui {

DocumentOpener::DocumentOpener(QObject* parent) : QObject(parent)
{
}

void DocumentOpener::setOpener(const QString& program, const QStringList& arguments)
{
    program_ = program;
    arguments_ = arguments;
}

void DocumentOpener::open(const QString& path, std::function<void(const QString& reason)> failed)
{
    if (!QFileInfo(path).isFile()) {
        failed(QStringLiteral("the file is missing"));
        return;
    }
    // Run without waiting: the opener may take a moment, or stay while the
    // program it started runs.
    auto* process = new QProcess(this);
    process->setProgram(program_);
    process->setArguments(arguments_ + QStringList{path});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    connect(process, &QProcess::errorOccurred, this, [process, failed](QProcess::ProcessError error) {
        // A crash also reaches the finished handler, which reports it; a failed start emits no
        // finished signal, so it is dealt with here.
        if (error != QProcess::FailedToStart)
            return;
        failed(QStringLiteral("no program to open it was found (") + process->program() +
               QStringLiteral(" cannot be started)"));
        process->deleteLater();
    });
    connect(process, &QProcess::finished, this, [process, failed](int exitCode, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || exitCode != 0)
            failed(QStringLiteral("no program to open it was found"));
        process->deleteLater();
    });
    // Started last, so that a failure at once finds both handlers connected.
    process->start();
}

} // namespace tilvaro::ui
