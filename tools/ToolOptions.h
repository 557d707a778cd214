// What every command-line tool answers the same way: --help and --version, given anywhere
// among its arguments (but not as the value of an option that takes one), and the words for
// an option it does not know.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

struct ToolDescription {
    const char* name;  // "folvane-text"
    const char* usage; // the usage line, "usage: folvane-text BOOK"
    const char* about; // what --help says after the usage line: what it does, its options
    QStringList valueOptions = {}; // the options that take the next argument as their value
};

// For --help, prints the usage line and `about` on stdout; for --version, the tool's name
// and Folvane's version. Either way returns the exit status 0, which the tool ends with.
// Nothing when neither was asked for: the tool goes on with its work.
std::optional<int> answerHelpOrVersion(const QStringList& args, const ToolDescription& tool);

// An argument that is an option: it starts with "--". A single "-" starts a book's name or
// a word like any other letter.
bool looksLikeOption(const QString& arg);

// "unknown option OPTION; USAGE", the reason a tool gives for an option it does not know.
QString unknownOptionReason(const QString& option, const char* usage);
