#pragma once

#include "BesMeldung.h"

// The four report layouts. Which one a station gets: BesMeldungKlasse.

// A text list with a heading, fields separated by " | ".
class TBesMeldungHoechstaedt final : public TBesMeldungBasis
{
public:
    QString GetKopf() override;
    void SchreibeFelder(QString &zeile, QString &werte) override;
    void InitDruck() override;
    void DruckeMeldung() override;
    void SchreibeSatz(QString &werte) override;
};

// A fixed record of 71 characters ending "$$"; the file is named after the person number.
class TBesMeldungRUW final : public TBesMeldungBasis
{
public:
    static QString GetDateiname(TBesamungsstation station);
    void SchreibeFelder(QString &zeile, QString &werte) override;
    void InitDruck() override;
    void DruckeMeldung() override;
    void SchreibeSatz(QString &werte) override;
};

// A fixed record of 72 characters starting "X"; printed in landscape.
class TBesMeldungTriesdorf final : public TBesMeldungBasis
{
public:
    void SchreibeFelder(QString &zeile, QString &werte) override;
    void InitDruck() override;
    void DruckeMeldung() override;
    void SchreibeSatz(QString &werte) override;
};

// An ADIS/ADED file: header entities, one value line of entity 880013 per report, "ZN".
// Never printed. A "Betriebsnummer-LKV" longer than its 15-character field is refused.
class TBesMeldungADIS final : public TBesMeldungBasis
{
public:
    QString GetKopf() override;
    QString GetEnde() override;
    void SchreibeFelder(QString &zeile, QString &werte) override;
    void DruckeMeldung() override { }
    void SchreibeSatz(QString &) override { }

    // The station's number in ADIS files.
    static int StationsNummer(TBesamungsstation station);
    // The station's LKV farm number padded with "0" to 15 characters; throws
    // BesMeldungFehler when it is longer.
    static QString LkvNummer(TBesamungsstation station);

private:
    QString m_lkv;
};
