#pragma once

#include <common/HITConst.h>

#include <QString>
#include <QStringList>

// What a new report starts with and which optional fields a birth report carries; by default
// from the settings object.
struct THITMeldungVorgaben
{
    QString betrieb; // the first farm number of the settings
    QString rasse; // the code of the first configured breed
    bool geburtVerlauf = true;
    bool geburtVerbleib = true;
    bool geburtET = true;
    bool geburtTiername = false;

    [[nodiscard]] static THITMeldungVorgaben AusEinstellungen();
};

// One queued report as named values ("LOM", "BETRIEB", "DATUM", ...; names without regard to
// case): builds the protocol command for its kind and reads one back. Values are kept trimmed
// (a farm number from a CHAR column would otherwise go out with trailing blanks).
class THITMeldung
{
public:
    explicit THITMeldung(THITMeldungVorgaben vorgaben = THITMeldungVorgaben::AusEinstellungen());

    // Resets to the defaults, reads "DATEN" of the list with SetDaten, then takes "LOM",
    // "BETRIEB", "DATUM", "MELDUNG", "GEBDAT", "RASSE", "GESCHLECHT" and "LOM_MUTTER" where the
    // list has a value. The list holds "NAME=value" lines.
    void SetDatenNeu(const QStringList &liste);
    // "NAME=value;NAME=value": each part with "=" sets the name (an empty value removes it).
    void SetDaten(const QString &daten);
    void SetDatenWert(const QString &name, const QString &wert);
    [[nodiscard]] QString GetDatenWert(const QString &name) const;
    // The non-empty values of the ";"-separated names, in that order, as "NAME=value;...".
    [[nodiscard]] QString GetOptDaten(const QString &namen) const;
    [[nodiscard]] const QStringList &DatenListe() const { return m_daten; }

    [[nodiscard]] THITPBefehl Meldung() const;
    void SetMeldung(const THITPBefehl &befehl);

    void SetDatenVorgaben();

private:
    [[nodiscard]] int finde(const QString &name) const;
    THITMeldungVorgaben m_vorgaben;
    QStringList m_daten;
};

// Text of a protocol value (Latin-1) and back.
[[nodiscard]] QString HITText(const std::string &wert);
[[nodiscard]] std::string HITWert(const QString &text);

// The values of the command that the line protocol cannot carry unchanged (characters
// outside ASCII go out as "?"), as "label: value" lines; empty when every value is plain ASCII.
[[nodiscard]] QStringList HITNichtAsciiWerte(const THITPBefehl &befehl);
