/*
 * Converts registry data to and from the form an install log gives it, names registry types, and
 * turns bytes into hex and back. FormOf and DataOf are inverses: FormOf keeps the type and keeps
 * the bytes only when they are not TextOf's text plus one terminator, and DataOf rebuilds those
 * bytes from the text. Type names come from one fixed table, read in both directions, with decimal
 * numbers for types it lacks. Hex is lowercase, two digits a byte, and the parser accepts only
 * that form.
 */
#include "cli/log/ValueForm.h"

#include <array>
#include <charconv>
#include <utility>

namespace {

// Both lookups scan this table in order. A type missing from it, such as 8, is written as "8" and
// read back through RegistryTypeNamed's number path.
constexpr std::array<std::pair<DWORD, std::string_view>, 9> kTypeNames { {
    { 0, "REG_NONE" },
    { 1, "REG_SZ" },
    { 2, "REG_EXPAND_SZ" },
    { 3, "REG_BINARY" },
    { 4, "REG_DWORD" },
    { 5, "REG_DWORD_BIG_ENDIAN" },
    { 6, "REG_LINK" },
    { 7, "REG_MULTI_SZ" },
    { 11, "REG_QWORD" },
} };

constexpr char kDigits[] = "0123456789abcdef";

// Only lowercase is accepted: 'A' gives -1, so BytesOfHex refuses what HexOfBytes would never
// write.
int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

ValueForm FormOf(const RegistryData& data)
{
    ValueForm form(data.type);
    // Data that is its text and a terminator is told by its text; any other is given whole, a
    // REG_SZ's too (one without its terminator, or with zeros inside).
    if (data.bytes != TextOf(data) + '\0')
        form.bytes = data.bytes;
    return form;
}

RegistryData DataOf(const std::string& text, const ValueForm& form)
{
    // When the form carries bytes, the logged text is ignored entirely.
    return RegistryData { form.type, form.bytes ? *form.bytes : text + '\0' };
}

std::string RegistryTypeName(DWORD type)
{
    for (const auto& [each, name] : kTypeNames)
        if (each == type)
            return std::string(name);
    return std::to_string(type);
}

std::optional<DWORD> RegistryTypeNamed(std::string_view name)
{
    // Names are tried first, so both "REG_QWORD" and "11" yield 11.
    for (const auto& [type, each] : kTypeNames)
        if (each == name)
            return type;
    // Only plain decimal digits: no sign, no leading zero, nothing after.
    DWORD type = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), type);
    // For example, "0" passes, "08" is refused by the leading-zero rule, and "4294967296" fails
    // because it overflows a DWORD.
    if (name.empty() || (name.size() > 1 && name.front() == '0') || name.front() == '-'
        || error != std::errc() || end != name.data() + name.size())
        return std::nullopt;
    return type;
}

std::string HexOfBytes(std::string_view bytes)
{
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // High nibble first: byte 0x3C becomes "3c".
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xF];
    }
    return hex;
}

std::optional<std::string> BytesOfHex(std::string_view hex)
{
    // Odd lengths are refused; an empty input succeeds with no bytes.
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string bytes(hex.size() / 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = DigitValue(hex[2 * i]);
        const int low = DigitValue(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[i] = static_cast<char>((high << 4) | low);
    }
    return bytes;
}
