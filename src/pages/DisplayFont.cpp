#include "pages/DisplayFont.h"

#include "core/ReaderState.h"
#include "platform/Files.h"
#include "platform/Rounding.h"
#include "platform/TextFile.h"

DisplayFontAtStart LoadDisplayFont(const ReaderState& s, const FontSetting& current) {
    DisplayFontAtStart start;
    if (FileIsReadable(s.PrefFile) || !FileIsAbsent(s.PrefFile)) {
        const TextFileLines r = readLines(s.PrefFile);
        if (!r.ok) {
            // There, but not to be read: left alone for this run, never replaced.
            start.message = prefFileUnreadableMessage(r.error);
            start.prefFileUnreadable = true;
            return start;
        }
        // A file without usable font lines leaves the design font in place.
        start.font = fontOfPrefLines(r.lines);
        return start;
    }
    const QString error = CreatePrefFile(s.PrefFile, s.TempFile, current);
    if (!error.isEmpty())
        start.message = QStringLiteral("The preference file could not be written.\r") + error;
    return start;
}

QString SaveDisplayFont(const ReaderState& s, const FontSetting& font) {
    if (s.PrefFileUnreadable) return QString(); // the reader was told; the file stays as it is
    const QString error = SaveFontLines(s.PrefFile, s.TempFile, font);
    if (error.isEmpty()) return QString();
    return QStringLiteral("The display font could not be saved.\r") + error;
}

std::optional<FontSetting> ChangedDisplayFont(const FontSetting& current, const QString& name,
                                              double size) {
    const QString notedSize = fontSizeText(current.size);
    const bool newName = !name.isEmpty() && name != current.name;
    const bool newSize = static_cast<float>(size) != parseFontSize(notedSize).value_or(-1);
    if (!newName && !newSize) return std::nullopt;
    if (roundHalfEven(size) <= 0) return std::nullopt;
    return FontSetting{name, static_cast<float>(size)};
}
