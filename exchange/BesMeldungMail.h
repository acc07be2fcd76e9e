#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The mail that carries an insemination report file to its breeding station.
struct TBesMeldungMail
{
    QWidget *owner = nullptr; // parent of the sending dialog
    QString station; // the station's code: keys its further mail settings
    QStringList text; // the body, one entry per line
    QString anhang; // full path of the report file
    QString anhangName; // the name the attachment is shown under
    QString von; // "EMail-From"
    QString an; // "EMail-To"
    QString betreff;
    QString server; // "EMail-Host"
    QString benutzer; // "EMail-Username"
    QString passwort; // "EMail-Password"
    bool benutzerAbfragen = false; // "EMail-PromtUser" is 1: ask for user name and password
};

// Sends the mail with its sending dialog; true only when the mail went out (the dialog has
// told the user otherwise). Filled at start-up by the mail sender; while it is empty the
// report window says that mailing is not available and nothing is marked as sent.
extern std::function<bool(const TBesMeldungMail &)> BesMeldungMailSenden;
