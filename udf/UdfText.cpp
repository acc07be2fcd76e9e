/*
 * Copies a text into a caller's buffer, cut to groesse characters; the buffer needs room for
 * groesse + 1 bytes.
 */
#include "UdfText.h"

#include <algorithm>
#include <cstring>

namespace udf {

char *schreibe(char *out, std::string_view text, int groesse) noexcept
{
    if (!out)
        return out;
    const size_t laenge = std::min(text.size(), static_cast<size_t>(std::max(groesse, 0)));
    std::memcpy(out, text.data(), laenge);
    out[laenge] = '\0';
    return out;
}

} // namespace udf
