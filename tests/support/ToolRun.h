#pragma once
// Runs one of the command-line tools and keeps what it said.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

struct ToolRun {
    int status;
    QByteArray out, err;
};

inline ToolRun runTool(const char* tool, const QStringList& args) {
    QProcess p;
    p.start(QString::fromUtf8(tool), args);
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}
