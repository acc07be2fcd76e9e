#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// "Anmeldung an HI - Tier": a farm number (not editable) and its PIN for the animal-tracing
// service, or a user name and password for another login. The PIN field starts empty on every
// call for the service: the PIN is never stored.
class TfrmHITAnmeld final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmHITAnmeld(QWidget *owner = nullptr);
    void Init(const QString &name, const QString &passwort, const QString &fehler,
        const QString &titel, bool istHIT);

    QLabel *lName;
    QLabel *lPasswd;
    QLineEdit *eName;
    QLineEdit *ePasswd;
    QLabel *lFehler;
    QPushButton *Anmelden;
    QPushButton *Abbrechen;
};

// Asks for the two credentials; true and the typed values on "Anmelden", false with the
// caller's values unchanged otherwise. Tests replace the dialog with HITAnmeldungAntwort.
bool HITAnmeldung(QWidget *owner, QString &name, QString &passwort, const QString &fehler,
    const QString &titel, bool istHIT);

extern std::function<bool(QString &name, QString &passwort, const QString &fehler, bool istHIT)>
    HITAnmeldungAntwort;

// "HI Tier - PIN Änderung": the new PIN typed twice; the service compares them.
class TfrmHITPinChange final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmHITPinChange(QWidget *owner = nullptr);

    QLabel *BNR;
    QLineEdit *Pin1;
    QLineEdit *Pin2;
    QPushButton *Aendern;
    QPushButton *Abbrechen;
};
