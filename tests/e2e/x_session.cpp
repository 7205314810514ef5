/*
 * Starts a private X server and a window manager, then runs the program and short-lived helper
 * tools against it. The display number read from the server goes through Environment() into each
 * later process, so the server has to be up first. Windows are found by polling xdotool, since a
 * window appears some time after its program starts.
 */
#include "tests/e2e/x_session.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QTemporaryDir>

XSession::XSession() {
    // Xvfb picks a free display and writes its number to the descriptor we
    // hand it: here its standard output.
    server_ = std::make_unique<QProcess>();
    server_->start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    // An early return in this constructor leaves display_ empty, which is how Started() reports
    // failure.
    if (!server_->waitForStarted(5000)) return;
    QByteArray number;
    QDeadlineTimer deadline(10000);
    // The number may arrive in pieces, so only the newline marks it complete; "99\n" then becomes
    // ":99".
    while (!number.contains('\n') && !deadline.hasExpired()) {
        server_->waitForReadyRead(200);
        number += server_->readAllStandardOutput();
    }
    if (!number.contains('\n')) return;
    display_ = ":" + QString::fromLatin1(number.trimmed());

    windowManager_ = std::make_unique<QProcess>();
    windowManager_->setProcessEnvironment(Environment());
    windowManager_->start("openbox", {});
    windowManager_->waitForStarted(5000);
    QThread::msleep(500);  // let it take over the screen before a window maps
}

XSession::~XSession() {
    // Clients end before the server they are connected to. A pointer is null for what was not
    // started, and a process still running three seconds after terminate() is killed.
    for (QProcess* process : {program_.get(), windowManager_.get(), server_.get()}) {
        if (!process || process->state() == QProcess::NotRunning) continue;
        process->terminate();
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished(3000);
        }
    }
}

QProcessEnvironment XSession::Environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display_);
    // An inherited platform setting such as offscreen would keep the program off this X display.
    environment.remove("QT_QPA_PLATFORM");
    environment.remove("WAYLAND_DISPLAY");
    return environment;
}

void XSession::Launch(const QString& program, const QString& folder, const QStringList& arguments) {
    program_ = std::make_unique<QProcess>();
    program_->setProcessEnvironment(Environment());
    program_->setWorkingDirectory(folder);
    program_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program_->start(program, arguments);
    program_->waitForStarted(5000);
}

QString XSession::Xdotool(const QStringList& args, int timeoutMs) {
    QProcess tool;
    tool.setProcessEnvironment(Environment());
    tool.start("xdotool", args);
    tool.waitForFinished(timeoutMs);
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

bool XSession::WindowExists(const QString& title) {
    // xdotool reads the name as a regular expression: the anchors demand the whole title, and
    // special characters in title would act as a pattern.
    return !Xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"}).isEmpty();
}

unsigned long XSession::WaitForWindow(const QString& title, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const QString found = Xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"});
        if (!found.isEmpty()) return found.split('\n').first().toULong();
        QThread::msleep(100);
    }
    return 0;
}

QImage XSession::Screenshot() {
    QProcess grab;
    grab.setProcessEnvironment(Environment());
    // ImageMagick's import reads menus and dialogs correctly where xwd does not.
    grab.start("import", {"-window", "root", "png:-"});
    grab.waitForFinished(20000);
    return QImage::fromData(grab.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
}
