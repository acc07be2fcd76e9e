/*
 * Asks for credentials in a modal dialog and lays out a second one for a changed PIN.
 * HITAnmeldung() is the entry point for the login: it lets a set HITAnmeldungAntwort answer
 * instead, or else creates the form, fills it through Init(), runs it and copies the fields back
 * on acceptance. The PIN form is run by its user, who reads its public fields. Both share the
 * helpers for bold captions and for the button row.
 */
#include "FHITAnmeld.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Receives name and password by reference, so an answer can write both just as the dialog would.
// The title is not passed on.
std::function<bool(QString &, QString &, const QString &, bool)> HITAnmeldungAntwort;

namespace {

// The font is copied, changed and set again because QWidget::font() gives read access only.
QLabel *fettRechts(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Returns a layout without a parent; the caller must add it to its own layout, which then owns it.
// The first button becomes the default, so Enter confirms.
QHBoxLayout *knoepfe(QPushButton *ok, QPushButton *abbrechen)
{
    auto *zeile = new QHBoxLayout;
    zeile->addStretch();
    zeile->addWidget(ok);
    zeile->addWidget(abbrechen);
    ok->setDefault(true);
    return zeile;
}

} // namespace

TfrmHITAnmeld::TfrmHITAnmeld(QWidget *owner)
    : QDialog(owner)
    , lName(fettRechts(QString(), this))
    , lPasswd(fettRechts(QString(), this))
    , eName(new QLineEdit(this))
    , ePasswd(new QLineEdit(this))
    , lFehler(new QLabel(this))
    , Anmelden(new QPushButton(QStringLiteral("Anmelden"), this))
    , Abbrechen(new QPushButton(QStringLiteral("Abbrechen"), this))
{
    setObjectName(QStringLiteral("frmHITAnmeld"));
    setWindowTitle(QStringLiteral("Anmeldung an HI - Tier"));
    // With CustomizeWindowHint the title bar gets only the parts named here, hence no close
    // button. Escape still rejects the dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ePasswd->setEchoMode(QLineEdit::Password);
    lFehler->setWordWrap(true);
    QFont f = lFehler->font();
    f.setBold(true);
    lFehler->setFont(f);
    lFehler->setStyleSheet(QStringLiteral("color: red"));
    lFehler->hide();
    connect(Anmelden, &QPushButton::clicked, this, &QDialog::accept);
    connect(Abbrechen, &QPushButton::clicked, this, &QDialog::reject);

    auto *felder = new QFormLayout;
    felder->addRow(lName, eName);
    felder->addRow(lPasswd, ePasswd);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(lFehler);
    layout->addLayout(felder);
    layout->addLayout(knoepfe(Anmelden, Abbrechen));
    setMinimumWidth(320);
}

// Must run before the form is shown, since the constructor leaves both captions empty. It also
// decides which fields are editable and where typing starts.
void TfrmHITAnmeld::Init(const QString &name, const QString &passwort, const QString &fehler,
    const QString &titel, bool istHIT)
{
    if (istHIT) {
        setWindowTitle(QStringLiteral("Anmelden bei HI - Tier"));
        lName->setText(QStringLiteral("Betriebsnummer:"));
        lPasswd->setText(QStringLiteral("PIN:"));
        eName->setEnabled(false);
    } else {
        setWindowTitle(QStringLiteral("Anmelden bei ") + titel);
        lName->setText(QStringLiteral("Benutzername:"));
        lPasswd->setText(QStringLiteral("Passwort:"));
        eName->setEnabled(true);
    }
    // An empty error text hides the label; otherwise "Fehler:" stands on a line above the message.
    lFehler->setVisible(!fehler.isEmpty());
    lFehler->setText(fehler.isEmpty() ? QString() : QStringLiteral("Fehler:\n") + fehler);
    eName->setText(name);
    ePasswd->setText(passwort);
    // The name gets the focus only if it can be edited and is still empty. With istHIT the name
    // field is disabled, so the cursor goes to the PIN even when the number is empty.
    if (eName->isEnabled() && name.isEmpty())
        eName->setFocus();
    else
        ePasswd->setFocus();
}

bool HITAnmeldung(QWidget *owner, QString &name, QString &passwort, const QString &fehler,
    const QString &titel, bool istHIT)
{
    if (HITAnmeldungAntwort)
        return HITAnmeldungAntwort(name, passwort, fehler, istHIT);
    TfrmHITAnmeld form(owner);
    // For the service a password handed in by the caller is dropped, so the PIN has to be typed
    // again on each call.
    form.Init(name, istHIT ? QString() : passwort, fehler, titel, istHIT);
    if (form.exec() != QDialog::Accepted)
        return false;
    // Written only after acceptance; the early return above leaves the caller's strings as they
    // were.
    name = form.eName->text();
    passwort = form.ePasswd->text();
    return true;
}

// BNR starts without text and is not filled here. Accepting closes the form without comparing Pin1
// and Pin2.
TfrmHITPinChange::TfrmHITPinChange(QWidget *owner)
    : QDialog(owner)
    , BNR(new QLabel(this))
    , Pin1(new QLineEdit(this))
    , Pin2(new QLineEdit(this))
    , Aendern(new QPushButton(QStringLiteral("Ändern"), this))
    , Abbrechen(new QPushButton(QStringLiteral("Abbrechen"), this))
{
    setObjectName(QStringLiteral("frmHITPinChange"));
    setWindowTitle(QStringLiteral("HI Tier - PIN Änderung"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Pin1->setEchoMode(QLineEdit::Password);
    Pin2->setEchoMode(QLineEdit::Password);
    connect(Aendern, &QPushButton::clicked, this, &QDialog::accept);
    connect(Abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    auto *felder = new QFormLayout;
    felder->addRow(fettRechts(QStringLiteral("Betriebsnummer:"), this), BNR);
    felder->addRow(fettRechts(QStringLiteral("Neue PIN:"), this), Pin1);
    felder->addRow(fettRechts(QStringLiteral("PIN wiederholen:"), this), Pin2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(felder);
    layout->addLayout(knoepfe(Aendern, Abbrechen));
}
