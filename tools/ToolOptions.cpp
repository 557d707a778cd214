/*
 * Answers help and version requests in one left-to-right walk where the first one found wins, with
 * stateless helpers to spot and report other options.
 */
#include "ToolOptions.h"

#include <cstdio>

namespace {
void print(const QByteArray& text) {
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
}
} // namespace

std::optional<int> answerHelpOrVersion(const QStringList& args, const ToolDescription& tool) {
    // The first argument is the program's own name.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Tested before the two requests, so in "--font --help" the second word is skipped as a
        // value.
        if (tool.valueOptions.contains(arg)) {
            // An option standing last moves i past the end, which simply ends the loop.
            ++i; // its value, whatever it looks like
            continue;
        }
        if (arg == QLatin1String("--help")) {
            print(QByteArray(tool.usage) + "\n\n" + tool.about);
        } else if (arg == QLatin1String("--version")) {
            print(QByteArray(tool.name) + " (Folvane) " FOLVANE_VERSION "\n");
        } else {
            continue;
        }
        std::fflush(stdout);
        return 0;
    }
    return std::nullopt;
}

bool looksLikeOption(const QString& arg) {
    return arg.startsWith(QLatin1String("--"));
}

QString unknownOptionReason(const QString& option, const char* usage) {
    // Usage is read one byte per character, so UTF-8 beyond ASCII would come out garbled.
    return QStringLiteral("unknown option ") + option + QStringLiteral("; ") + QLatin1String(usage);
}
