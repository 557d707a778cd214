// The temporary folder a tool converts a book in. It is removed on every way out the tool can
// see: its normal end and an error return (the destructor), std::exit (an atexit handler),
// and the signals that end it, SIGINT, SIGTERM, SIGHUP and SIGQUIT, and the crashes SIGSEGV,
// SIGBUS, SIGFPE, SIGILL and SIGABRT (a handler that removes the folder and then lets the
// signal take its course as before). Only SIGKILL leaves it behind. One at a time.
#pragma once

#include <QString>
#include <QTemporaryDir>

class ToolWorkFolder {
  public:
    ToolWorkFolder();
    ~ToolWorkFolder();
    ToolWorkFolder(const ToolWorkFolder&) = delete;
    ToolWorkFolder& operator=(const ToolWorkFolder&) = delete;

    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    QString errorString() const { return dir_.errorString(); }

  private:
    QTemporaryDir dir_;
};
