/*
 * Reads single fields of one parsed JSON line into event members, and keeps track of whether each
 * field was as its Need asks. Each reader method looks up the member and stores it only when it
 * reads, converts to the system code page and fits the target. Otherwise it leaves the target as
 * it was and passes the key and Need to Missing. Missing clears m_good unless the reader is
 * lenient, the Need is Lenient, or an Optional key is absent.
 */
#include "cli/log/LogFields.h"

#include "cli/log/JsonLine.h"

namespace {

// Returns nullopt for an absent member, for whatever Utf8ToSystemText refuses, and for a converted
// text that holds a zero byte, so callers treat all three as the same miss.
std::optional<std::string> SystemText(const std::optional<std::string>& utf8)
{
    std::optional<std::string> text = utf8 ? Utf8ToSystemText(*utf8) : std::nullopt;
    if (text && text->find('\0') != std::string::npos)
        return std::nullopt;
    return text;
}

} // namespace

void LogFields::Missing(std::string_view key, Need need)
{
    // An Optional field counts only when its key is there with a value that failed to read; when
    // absent it is passed over like a Lenient one.
    if (m_lenient || need == Need::Lenient || (need == Need::Optional && !m_object.Has(key)))
        return;
    m_good = false;
}

void LogFields::Text(std::string_view key, std::string& into, Need need)
{
    std::optional<std::string> text = SystemText(m_object.Text(key));
    if (text)
        into = std::move(*text);
    else
        Missing(key, need);
}

// An absent key leaves into untouched, but a present key whose value fails to read is judged as
// Required.
void LogFields::Text(std::string_view key, std::optional<std::string>& into)
{
    if (!m_object.Has(key))
        return;
    std::optional<std::string> text = SystemText(m_object.Text(key));
    if (text)
        into = std::move(text);
    else
        Missing(key, Need::Required);
}

void LogFields::Nullable(std::string_view key, std::optional<std::string>& into)
{
    if (m_object.IsNull(key)) {
        into.reset();
        return;
    }
    std::optional<std::string> text = SystemText(m_object.Text(key));
    if (text)
        into = std::move(text);
    else
        Missing(key, Need::Required);
}

void LogFields::Boolean(std::string_view key, bool& into, Need need)
{
    const std::optional<bool> value = m_object.Boolean(key);
    if (value)
        into = *value;
    else
        Missing(key, need);
}

void LogFields::Texts(std::string_view key, std::vector<std::string>& into, Need need)
{
    const std::optional<std::string> array = m_object.Nested(key);
    std::optional<std::vector<std::string>> texts = array ? JsonTexts(*array) : std::nullopt;
    // One element that fails conversion drops the whole array, so into keeps its old contents
    // rather than a partial list.
    if (texts)
        for (std::string& text : *texts) {
            std::optional<std::string> system = SystemText(text);
            if (!system) {
                texts.reset();
                break;
            }
            text = std::move(*system);
        }
    if (texts)
        into = std::move(*texts);
    else
        Missing(key, need);
}

void LogFields::Word(std::string_view key, bool& into, std::string_view yes, std::string_view no)
{
    const std::optional<std::string> word = m_object.Text(key);
    // Compares the raw UTF-8 text, not the converted one; e.g. "maybe" against yes/no is a
    // Required miss and into keeps its old value.
    if (word && (*word == yes || *word == no))
        into = *word == yes;
    else
        Missing(key, Need::Required);
}

void LogFields::Data(std::string_view textKey, std::string_view typeKey, std::string_view bytesKey,
    bool nullable, std::optional<std::string>& text, ValueForm& form)
{
    // Reset first, so that a type or bytes from an earlier call cannot remain when this line gives
    // neither.
    form = ValueForm {};
    if (m_object.Has(typeKey)) {
        const std::optional<std::string> name = m_object.Text(typeKey);
        const std::optional<DWORD> type = name ? RegistryTypeNamed(*name) : std::nullopt;
        // A REG_SZ is written without a type: a line that names it was not written so.
        if (type && *type != REG_SZ)
            form.type = *type;
        else
            Missing(typeKey, Need::Required);
    }
    if (m_object.Has(bytesKey)) {
        const std::optional<std::string> hex = m_object.Text(bytesKey);
        std::optional<std::string> bytes = hex ? BytesOfHex(*hex) : std::nullopt;
        // Bytes that are a text and its terminator are given as the text alone.
        if (bytes && *bytes != TextOf(RegistryData { form.type, *bytes }) + '\0')
            form.bytes = std::move(bytes);
        else
            Missing(bytesKey, Need::Required);
    }
    // A null text must come with neither form field; if either one is there, the miss is reported
    // under typeKey.
    if (nullable && m_object.IsNull(textKey)) {
        text.reset();
        if (m_object.Has(typeKey) || m_object.Has(bytesKey))
            Missing(typeKey, Need::Required); // an absent value has no type
        return;
    }
    if (form.bytes && m_object.Text(textKey)) {
        text = TextOf(DataOf({}, form)); // the bytes may hold what no code page can
        return;
    }
    std::optional<std::string> read = SystemText(m_object.Text(textKey));
    if (read)
        text = std::move(read);
    else
        Missing(textKey, Need::Required);
}

// Returns false both when the key holds no nested object and when that object's text does not
// parse.
bool NestedObject(const JsonObject& object, std::string_view key, JsonObject& nested)
{
    const std::optional<std::string> text = object.Nested(key);
    return text && nested.Parse(*text);
}
