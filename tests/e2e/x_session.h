// A real X session for end-to-end tests: Xvfb with the openbox window
// manager, the workbench started in it, and xdotool as the user's hands.
#pragma once

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class XSession {
  public:
    XSession();  // starts Xvfb and openbox; check Started()
    ~XSession();
    bool Started() const { return !display_.isEmpty(); }

    // Starts program in folder with arguments; the process is ended with the session.
    void Launch(const QString& program, const QString& folder, const QStringList& arguments = {});
    QProcess& Program() { return *program_; }

    // Runs xdotool with args; returns its standard output, trimmed.
    QString Xdotool(const QStringList& args, int timeoutMs = 10000);
    // The window whose title is exactly title, waiting up to timeoutMs; 0 if none.
    unsigned long WaitForWindow(const QString& title, int timeoutMs = 10000);
    bool WindowExists(const QString& title);
    // The whole screen as the user sees it.
    QImage Screenshot();

  private:
    QString display_;
    std::unique_ptr<QProcess> server_;
    std::unique_ptr<QProcess> windowManager_;
    std::unique_ptr<QProcess> program_;
    QProcessEnvironment Environment() const;
};
