#pragma once

#include <string>
#include <string_view>

// The farm's PIN for the animal-tracing service. It lives only in memory for one exchange: it is
// never stored, never written to a log and never shown in clear. It converts to text only through
// klartext(), which the command builders call; everything that shows or logs a command masks the
// PIN fields (hit::istGeheimFeld) with kMaske. The text is Latin-1, as every protocol value.
class HITPin final
{
public:
    HITPin() = default;
    explicit HITPin(std::string klartext);
    HITPin(const HITPin &) = default;
    HITPin(HITPin &&) noexcept = default;
    HITPin &operator=(const HITPin &) = default;
    HITPin &operator=(HITPin &&) noexcept = default;
    ~HITPin();

    [[nodiscard]] bool leer() const { return m_klartext.empty(); }
    [[nodiscard]] const std::string &klartext() const { return m_klartext; }

    // Shown in place of a PIN wherever a command's values are shown or logged.
    static constexpr std::string_view kMaske = "*****";

private:
    std::string m_klartext;
};
