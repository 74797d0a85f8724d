/*
 * Picks the program's start mode from the command line by comparing the first two arguments
 * without regard to letter case.
 */
#include "common/SaverSwitch.h"

#include <cctype>

namespace {
char Upper(char c) {
    // toupper is undefined for negative values, which a plain char above 127 can have.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool EqualsIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (Upper(a[i]) != Upper(b[i]))
            return false;
    }
    return i == a.size() && b[i] == '\0';
}
}  // namespace

bool MatchSaverLetter(const std::string& text, char letter) {
    size_t at = 0;
    if (!text.empty() && (text[0] == '-' || text[0] == '/'))
        at = 1;
    return at < text.size() && Upper(text[at]) == Upper(letter);
}

int ParseSaverSwitch(const std::vector<std::string>& args) {
    if (args.size() < 2 || !EqualsIgnoringCase(args[1], "/SAVER"))
        return SAVER_MODE_NORMAL;
    // The size test comes first and guards args[2]. Only the first letter counts, so "/c:123" also
    // selects the settings.
    if (args.size() == 2 || MatchSaverLetter(args[2], 'c'))
        return SAVER_MODE_SETTINGS;
    if (MatchSaverLetter(args[2], 'p'))
        return SAVER_MODE_PREVIEW;
    return SAVER_MODE_FULLSCREEN;
}
