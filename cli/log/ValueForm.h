// How a log tells a registry value's type and data where its text does not say it all. A REG_SZ
// names no type, so that its lines read as they always have; any other type is named; and data
// that is not its text and a terminator is given whole, as lowercase hex, whatever its type.
#pragma once

#include "platform/MachineChanges.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

struct ValueForm {
    ValueForm() = default;
    explicit ValueForm(DWORD valueType, std::optional<std::string> valueBytes = std::nullopt)
        : type(valueType)
        , bytes(std::move(valueBytes))
    { }

    DWORD type = REG_SZ; // written only when it is another
    std::optional<std::string> bytes; // every byte of the data; empty: the text and a terminator
    bool operator==(const ValueForm&) const = default;
};

// The form of data as the log gives it, beside TextOf(data).
[[nodiscard]] ValueForm FormOf(const RegistryData& data);
// The data a logged text and its form stand for.
[[nodiscard]] RegistryData DataOf(const std::string& text, const ValueForm& form);

// "REG_EXPAND_SZ", or the number for a type without a name; and the way back (a name or a number
// a DWORD holds; empty for anything else).
[[nodiscard]] std::string RegistryTypeName(DWORD type);
[[nodiscard]] std::optional<DWORD> RegistryTypeNamed(std::string_view name);

// Bytes as lowercase hex digits, two a byte; and the way back, for exactly that form.
[[nodiscard]] std::string HexOfBytes(std::string_view bytes);
[[nodiscard]] std::optional<std::string> BytesOfHex(std::string_view hex);
