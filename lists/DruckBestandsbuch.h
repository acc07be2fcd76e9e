#pragma once

#include <print/Drucken.h>

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

// The printed stock book of medicine use ("Bestandsbuch über die Anwendung von
// Arzneimitteln"): one ruled entry per treatment of the period, A4 landscape, with the marks of
// entries not yet booked and of cancelled ones (struck out). Rows from P_GET_BESTANDSBUCH.
class TDruckBestandsbuch : public TDrucken
{
public:
    TDruckBestandsbuch();
    ~TDruckBestandsbuch() override;

    // An invalid date leaves that end of the period open.
    void SetZeitraum(const QDate &von, const QDate &bis);

    void InitDruck() override;
    void Kopf() override;
    void NeueSeite() override;
    void PreviewPrint() override;

private:
    void Linieren(); // rules the finished page down to the current y
    void DruckeEintrag();

    struct Private;
    std::unique_ptr<Private> d;
};

// Builds the printout of the period and shows it (vorschau) or prints it at once.
void DruckeBestandsbuch(bool vorschau, const QDate &von, const QDate &bis);

namespace Bestandsbuch {

// The texts of an entry, shared by the printout and its tests.
// "count, kind" (or "cow number, kind" for one animal with a cow number), then ", name".
[[nodiscard]] QString TierText(
    int anzahl, const QString &knr, const QString &art, const QString &name);
// Route and amount of one administration: "route, amount", either alone, or empty.
[[nodiscard]] QString VerbindeAnwendung(const QString &verabreichung, const QString &menge);
// A withdrawal period right-aligned by two blanks per missing digit (of three).
[[nodiscard]] QString Wartezeit(int tage);
// The status index of a state letter: N (and empty) 0, J 1, B 2, anything else 3.
[[nodiscard]] int StatusIndex(const QString &zustand);

} // namespace Bestandsbuch
