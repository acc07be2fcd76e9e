/*
 * Builds the clean-up dialog shown after an import and deletes the animals its boxes select.
 * freigeben keeps the fields in step with the boxes, and Parameterwerte turns boxes and dates into
 * the values AusfuehrenClick works with. Without new animals a stored procedure does the deleting;
 * with them the animals are chosen here by queries, so that the new IDs can be taken out first.
 * Both ways use the one transaction held in Private, which is committed or rolled back as a whole.
 */
#include "FImportNachbearbeitung.h"

#include <controls/HVDateEdit.h>
#include <controls/HVDateTools.h>
#include <controls/Meldungen.h>
#include <controls/SilentAbort.h>
#include <core/data/Datenmodul.h>
#include <core/start/GlobalExceptionHandler.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <set>

struct TfrmImportNachbearbeitung::Private
{
    // With wait = false a row locked by another transaction makes the statement fail at once
    // instead of holding up the dialog.
    explicit Private(db::Database &datenbank)
        : Transaktion(datenbank, {.isolation = db::Isolation::ReadCommitted, .wait = false},
            QStringLiteral("Transaktion"))
    {
    }

    db::Transaction Transaktion;
    // The widgets belong to their Qt parents; these pointers only give access and must not be
    // deleted.
    QCheckBox *alteTiere = nullptr;
    QCheckBox *geborenVor = nullptr;
    QCheckBox *abgegangenVor = nullptr;
    QCheckBox *ungueltigeLOM = nullptr;
    THVDateEdit *alterDatum = nullptr;
    THVDateEdit *abgangDatum = nullptr;
    // IDs that must survive the clean-up. An empty list makes AusfuehrenClick use the stored
    // procedure.
    std::vector<int> neueTiere;
};

TfrmImportNachbearbeitung::TfrmImportNachbearbeitung(QWidget *owner, std::vector<int> neueTiere)
    : QDialog(owner)
    , d(std::make_unique<Private>(DM->Datenbank()))
{
    d->neueTiere = std::move(neueTiere);
    setWindowTitle(QStringLiteral("Import Nachbearbeitung"));
    auto *haupt = new QVBoxLayout(this);
    auto *gruppe = new QGroupBox(QStringLiteral("Tiere entfernen"), this);
    auto *raster = new QGridLayout(gruppe);
    const auto box = [gruppe](const char *name, const char *text) {
        auto *b = new QCheckBox(QString::fromUtf8(text), gruppe);
        b->setObjectName(QString::fromLatin1(name));
        b->setChecked(true);
        return b;
    };
    d->alteTiere = box("AlteTiere", "Tiere, die zu alt sind, entfernen");
    d->geborenVor = box("GeborenVor", "geboren vor dem");
    d->abgegangenVor = box("AbgegangenVor", "abgegangen vor dem");
    d->ungueltigeLOM = box("UngueltigeLOM", "Tiere ohne derzeit gültiger Ohrmarke");
    d->alterDatum = new THVDateEdit(gruppe);
    d->alterDatum->setObjectName(QStringLiteral("AlterDatum"));
    d->alterDatum->setDate(QDate(1980, 1, 1));
    d->abgangDatum = new THVDateEdit(gruppe);
    d->abgangDatum->setObjectName(QStringLiteral("AbgangDatum"));
    d->abgangDatum->setDate(QDate(1990, 1, 1));
    raster->addWidget(d->alteTiere, 0, 0, 1, 2);
    raster->addWidget(d->geborenVor, 1, 0);
    raster->addWidget(d->alterDatum, 1, 1);
    raster->addWidget(d->abgegangenVor, 2, 0);
    raster->addWidget(d->abgangDatum, 2, 1);
    raster->addWidget(d->ungueltigeLOM, 3, 0, 1, 2);
    raster->setColumnMinimumWidth(0, 200);
    haupt->addWidget(gruppe);

    auto *knoepfe = new QHBoxLayout;
    auto *ausfuehren = new QPushButton(QStringLiteral("Ausführen"), this);
    ausfuehren->setDefault(true);
    auto *ueberspringen = new QPushButton(QStringLiteral("Überspringen"), this);
    // An auto-default button becomes the default while it has the focus; switched off here, Enter
    // stays with "Ausführen" even then.
    ueberspringen->setAutoDefault(false);
    knoepfe->addStretch();
    knoepfe->addWidget(ausfuehren);
    knoepfe->addWidget(ueberspringen);
    haupt->addLayout(knoepfe);

    // clicked comes from a click and not from setChecked, so the constructor has to call freigeben
    // once itself. UngueltigeLOM is left out because no other field depends on it.
    for (QCheckBox *b : {d->alteTiere, d->geborenVor, d->abgegangenVor})
        connect(b, &QCheckBox::clicked, this, &TfrmImportNachbearbeitung::freigeben);
    // AusfuehrenClick throws on a wrong date and on a database failure, and Qt does not support
    // exceptions leaving a slot, hence the wrapper.
    connect(ausfuehren, &QPushButton::clicked, this, Abgesichert([this] { AusfuehrenClick(); }));
    connect(ueberspringen, &QPushButton::clicked, this, &QDialog::reject);
    freigeben();
}

// Defined here because unique_ptr needs the complete Private to delete it, and the header only
// declares that type.
TfrmImportNachbearbeitung::~TfrmImportNachbearbeitung() = default;

// AlteTiere is the master of both date rules. A rule's box keeps its check mark while disabled, so
// switching the master back on restores the earlier choice. A date can be edited only when the
// master and its own box are checked.
void TfrmImportNachbearbeitung::freigeben()
{
    const bool alt = d->alteTiere->isChecked();
    d->geborenVor->setEnabled(alt);
    d->abgegangenVor->setEnabled(alt);
    d->alterDatum->setEnabled(alt && d->geborenVor->isChecked());
    d->abgangDatum->setEnabled(alt && d->abgegangenVor->isChecked());
}

TfrmImportNachbearbeitung::Parameter TfrmImportNachbearbeitung::Parameterwerte() const
{
    // isEnabled brings in the master box: with AlteTiere unchecked and GeborenVor still checked,
    // the result has no alterDatum. lomFalsch follows its own box alone.
    const auto datum = [](const QCheckBox *box, const THVDateEdit *edit) {
        return box->isChecked() && box->isEnabled() ? edit->date() : std::nullopt;
    };
    return {.alterDatum = datum(d->geborenVor, d->alterDatum),
        .abgangDatum = datum(d->abgegangenVor, d->abgangDatum),
        .lomFalsch = d->ungueltigeLOM->isChecked() ? QStringLiteral("T") : QStringLiteral("F")};
}

void TfrmImportNachbearbeitung::AusfuehrenClick()
{
    // A date in use must be a date: an empty or wrong one would silently remove
    // nothing.
    for (THVDateEdit *edit : {d->alterDatum, d->abgangDatum}) {
        // DatumPruefen returns true for a date that cannot be used. Disabled fields are skipped,
        // so text left in an unused field does not block the run. Nothing has touched the database
        // yet, so no rollback is needed.
        if (edit->isEnabled() && DatumPruefen(edit->text(), edit, true))
            throw SilentAbort();
    }
    const Parameter p = Parameterwerte();
    try {
        if (d->neueTiere.empty()) {
            db::Query sp(d->Transaktion,
                QStringLiteral("EXECUTE PROCEDURE P_ERST_ALTE_TIERE_LOESCHEN(:ALTER_DATUM, "
                               ":ABGANG_DATUM, :LOM_FALSCH)"));
            sp.setParam(QStringLiteral("ALTER_DATUM"), p.alterDatum);
            sp.setParam(QStringLiteral("ABGANG_DATUM"), p.abgangDatum);
            sp.setParam(QStringLiteral("LOM_FALSCH"), p.lomFalsch);
            sp.execute();
        } else {
            // The procedure's rules, leaving out the animals the delivery has just created.
            std::set<int> loeschen;
            // Adds the IDs a query finds to the set. An animal that matches several rules is
            // therefore deleted only once. An empty name stands for a query without a parameter.
            const auto sammeln = [&](const QString &sql, const QString &name,
                                     const std::optional<QDate> &datum) {
                db::Query q(d->Transaktion, sql);
                if (!name.isEmpty())
                    q.setParam(name, datum);
                q.execute();
                while (q.next())
                    loeschen.insert(q.field(0).asInt(0));
            };
            // The comparison is strict: with 1980-01-01 an animal born on 1979-12-31 is taken and
            // one born on the day itself stays. A NULL birth date matches neither condition, so
            // such an animal is not taken by this rule.
            if (p.alterDatum)
                sammeln(QStringLiteral("SELECT ID FROM T_STAMMDATEN WHERE GEBDAT < :ALTER_DATUM "
                                       "AND GEBDAT <> DATE '1900-01-01'"),
                    QStringLiteral("ALTER_DATUM"), p.alterDatum);
            if (p.abgangDatum)
                sammeln(QStringLiteral("SELECT ID FROM T_STAMMDATEN WHERE VERKAUFT < :ABGANG_DATUM"),
                    QStringLiteral("ABGANG_DATUM"), p.abgangDatum);
            if (p.lomFalsch == u"T")
                sammeln(QStringLiteral("SELECT ID FROM T_STAMMDATEN WHERE NUMMER_NUM IS NULL"), {},
                    std::nullopt);
            // Must come after all rules and before the first DELETE. For example, {4, 7, 9} with
            // the new animals 7 and 12 leaves {4, 9}; erasing an ID that is not in the set does
            // nothing.
            for (const int neu : d->neueTiere)
                loeschen.erase(neu);
            // One query object serves all deletions; only the ID changes from one execution to the
            // next.
            db::Query del(d->Transaktion, QStringLiteral("DELETE FROM T_STAMMDATEN WHERE ID = :ID"));
            for (const int id : loeschen) {
                del.setParam(QStringLiteral("ID"), id);
                del.execute();
            }
        }
        // The commit stands inside the try block, so a commit that fails is rolled back and passed
        // on like a failed statement.
        d->Transaktion.commit();
    } catch (...) {
        d->Transaktion.rollback();
        throw;
    }
    // Reached only after the commit, so the message and the OK result stand for changes that are
    // already permanent.
    ZeigeInfo(QStringLiteral("Die Nachbearbeitung ist abgeschlossen"));
    accept();
}

QCheckBox *TfrmImportNachbearbeitung::AlteTiere() const
{
    return d->alteTiere;
}

QCheckBox *TfrmImportNachbearbeitung::GeborenVor() const
{
    return d->geborenVor;
}

QCheckBox *TfrmImportNachbearbeitung::AbgegangenVor() const
{
    return d->abgegangenVor;
}

QCheckBox *TfrmImportNachbearbeitung::UngueltigeLOM() const
{
    return d->ungueltigeLOM;
}

THVDateEdit *TfrmImportNachbearbeitung::AlterDatum() const
{
    return d->alterDatum;
}

THVDateEdit *TfrmImportNachbearbeitung::AbgangDatum() const
{
    return d->abgangDatum;
}
