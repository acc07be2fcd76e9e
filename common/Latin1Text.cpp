/*
 * Tests, trims, upper-cases and parses text by plain byte comparisons instead of locale functions;
 * the trimming functions return views into the caller's buffer, which must outlive them.
 */
#include "Latin1Text.h"

#include <charconv>

namespace latin1 {

std::string_view trim(std::string_view text)
{
    size_t begin = 0;
    // Where char is signed, a Latin-1 letter would be negative without the cast and be trimmed
    // like a blank.
    while (begin < text.size() && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    return trimRight(text.substr(begin));
}

std::string_view trimRight(std::string_view text)
{
    size_t end = text.size();
    while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return text.substr(0, end);
}

std::string upperAscii(std::string_view text)
{
    std::string result(text);
    for (char &c : result) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::optional<std::int64_t> parseInt64(std::string_view text)
{
    // std::from_chars takes a minus but no plus, so the plus is removed here, and "+-5" has to be
    // refused by hand.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return std::nullopt;
    }
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace latin1
