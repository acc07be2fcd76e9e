/*
 * Builds the fonts for printing and makes sure the replacement families are registered before the
 * first one is created.
 */
#include "PrintFonts.h"

#include <QFont>
#include <QString>

#include <mutex>

namespace PrintFonts {

void installSubstitutions()
{
    static std::once_flag once;
    // Runs once per process, even with several threads; a second caller waits until the first has
    // finished.
    std::call_once(once, [] {
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(
            QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
        QFont::insertSubstitution(
            QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
        QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
    });
}

QFont makeFont(const QString &name, double pointSize, FontStyles style)
{
    installSubstitutions();
    QFont font(name);
    // Qt accepts only point sizes above zero, so 0 or a negative size becomes 1.
    font.setPointSizeF(pointSize > 0 ? pointSize : 1.0);
    font.setBold(style.testFlag(FontStyle::Bold));
    font.setItalic(style.testFlag(FontStyle::Italic));
    font.setUnderline(style.testFlag(FontStyle::Underline));
    font.setStrikeOut(style.testFlag(FontStyle::StrikeOut));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace PrintFonts
