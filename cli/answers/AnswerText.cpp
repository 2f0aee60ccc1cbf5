/*
 * Escapes, quotes and checks the answers file's text bytes: ShownBytes feeds QuotedAnswer, while
 * IsUtf8 and HasNonAscii are separate checks.
 */
#include "cli/answers/AnswerText.h"

#include <algorithm>

std::string ShownBytes(std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Each control byte becomes four characters in upper-case hex, so ESC (0x1B) shows as
        // \x1B; bytes from 0x80 up pass unchanged.
        if (byte < 0x20 || byte == 0x7F)
            out += std::string("\\x") + hex[byte >> 4] + hex[byte & 15];
        else
            out += c;
    }
    return out;
}

std::string QuotedAnswer(std::string_view value)
{
    constexpr std::size_t kMostShown = 80;
    // The cut is made on raw bytes before escaping, so a shown value can run past 80 characters.
    std::string out = "'" + ShownBytes(value.substr(0, kMostShown));
    if (value.size() > kMostShown)
        out += "...";
    return out + "'";
}

bool IsUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        unsigned low = 0x80;
        unsigned high = 0xBF; // the range of the byte after the lead
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // Only the second byte's range changes: after E0 it starts at A0, refusing overlong
            // forms; after ED it stops at 9F, refusing surrogates.
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else
            return false;
        // A sequence cut short by the end of the text is malformed.
        if (text.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto byte = static_cast<unsigned char>(text[i + k]);
            if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xBF))
                return false;
        }
        i += length;
    }
    return true;
}

bool HasNonAscii(std::string_view text)
{
    return std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}
