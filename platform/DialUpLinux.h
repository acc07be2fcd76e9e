#pragma once

#include "DialUp.h"

// Linux has no dial-up phone book: no entries, no dial-up connections; the network is the
// connection.
class DialUpLinux final : public DialUp
{
public:
    [[nodiscard]] bool verfuegbar() const override { return false; }
    [[nodiscard]] QString nichtVerfuegbar() const override;
    int GetEntries(QStringList &eintraege) override;
    int GetConnections(QList<AktiveVerbindung> &verbindungen) override;
    int GetEntryUserName(const QString &eintrag, QString &wert) override;
    int GetEntryPassword(const QString &eintrag, QString &wert) override;
    int Dial(const QString &eintrag, const QString &benutzer, const QString &passwort) override;
    [[nodiscard]] QString fehlerText(int code) const override;

protected:
    int auflegen(quintptr handle) override;
    int verbindungsStatus(quintptr handle) override;
};
