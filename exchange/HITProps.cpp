/*
 * Puts a protocol command into a property grid for editing and reads it back. Row i of the grid
 * stands for Feld[i] and Daten[i] of the stored command, and filling, checking and reading back
 * all rely on that. SetGrid has to come before SetMeldung, since without a grid the command is
 * merely kept and returned as it is. The correction dialog supplies such a grid, and
 * MeldungKorrigieren joins the two for one modal run.
 */
#include "HITProps.h"

#include "HITMeldung.h"
#include "HITPin.h"
#include "HITProtokoll.h"

#include <controls/HVDateTools.h>
#include <controls/HVPropGrid.h>
#include <controls/Meldungen.h>
#include <core/data/Datenmodul.h>
#include <core/data/Grundeinstellungen.h>
#include <db/Database.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QDate>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Empty in normal use; once set, it answers in place of the dialog, and neither the form nor the
// database is touched.
std::function<bool(THITPBefehl &)> MeldungKorrigierenAntwort;

namespace {

QString latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

THVEditType editor(int feldIndex)
{
    // Index 0 and 1 and anything outside the field table cannot be edited; returning here also
    // keeps such an index away from the table lookup below.
    if (feldIndex <= 1 || feldIndex >= hit::kFelder)
        return THVEditType::etReadOnly;
    const std::string_view art = hit::feld(feldIndex).art;
    if (art.empty() || art == "LOM")
        return THVEditType::etText;
    if (art == "DATUM")
        return THVEditType::etDate;
    if (art == "BNR")
        return THVEditType::etPick;
    // A value type starting with "c" names a code set, so the user may pick a code but not type
    // one. The empty type was handled above, which front() requires.
    if (art.front() == 'c')
        return THVEditType::etPickReadOnly;
    return THVEditType::etText;
}

const QString kVerdeckt
    = QString::fromLatin1(HITPin::kMaske.data(), qsizetype(HITPin::kMaske.size()));

} // namespace

THITAuswahl THITAuswahl::AusEinstellungen()
{
    THITAuswahl a;
    if (Einstellungen) {
        a.rassenEingestellt = Einstellungen->RassenEingestellt();
        a.rassenAlle = Einstellungen->RassenAlle();
        a.betriebsnummern = Einstellungen->Betriebsnummern();
    }
    return a;
}

THITProps::THITProps(db::Database &datenbank, THITAuswahl auswahl)
    : m_auswahl(std::move(auswahl))
{
    // The code sets are read once here and kept, so filling pick lists later needs no database
    // access and the Database reference is not stored.
    db::Transaction ta(
        datenbank, db::TransactionOptions{.readOnly = true}, QStringLiteral("TAHitProperties"));
    db::Query q(ta,
        QStringLiteral(
            "SELECT FELD, CODE, TEXT FROM T_HIT_CODESETS ORDER BY SORTIERUNG NULLS LAST"));
    q.execute();
    // The "c" put in front makes the key equal to the field's value type: FELD "BLAND" is found as
    // "cBLAND".
    while (q.next())
        m_codes.push_back({QStringLiteral("c") + q.field(0).asString().trimmed(),
            q.field(1).asString(), q.field(2).asString()});
    ta.commit();
    InitHITPBefehl(m_meldung);
}

void THITProps::SetGrid(THVPropGrid *grid)
{
    m_grid = grid;
}

// The row must already exist in the grid, as the list is filled in place.
void THITProps::fuellePickList(int zeile, const std::string &art)
{
    THVPropertiesItem &item = m_grid->properties().item(zeile);
    THVPropPickList &liste = item.pickList();
    liste.clear();
    const QString typ = QString::fromLatin1(art.data(), qsizetype(art.size()));
    if (typ == u"cRASSE") {
        // The configured breeds are added first and so stand on top; the full list follows, and a
        // code already seen is skipped. With "01=A" configured and "01=A", "02=B" in the full list
        // the user sees 01, then 02.
        QStringList codes;
        auto add = [&](const QString &zeile) {
            const int gleich = zeile.indexOf(u'=');
            const QString code = zeile.left(gleich);
            if (codes.contains(code))
                return;
            codes << code;
            // An entry without "=" serves as code and text alike.
            liste.add(code, gleich < 0 ? code : zeile.mid(gleich + 1));
        };
        for (const QString &r : m_auswahl.rassenEingestellt)
            add(r);
        for (const QString &r : m_auswahl.rassenAlle)
            add(r);
    } else if (typ == u"BNR") {
        // Free text with the farm numbers offered: the entry's text is what is typed.
        for (const QString &b : m_auswahl.betriebsnummern)
            liste.add(b.trimmed(), b.trimmed());
    } else {
        for (const Code &c : m_codes)
            if (c.feld.compare(typ, Qt::CaseInsensitive) == 0)
                liste.add(c.code, c.text);
        liste.setSorted(typ.compare(u"cBLAND", Qt::CaseInsensitive) == 0
            || typ.compare(u"cILAND", Qt::CaseInsensitive) == 0);
    }
    item.changed();
}

void THITProps::SetMeldung(const THITPBefehl &befehl)
{
    m_meldung = befehl;
    m_verdeckt.clear();
    if (!m_grid)
        return;
    m_grid->beginUpdate();
    m_grid->setCurrentCell(0, 1);
    m_grid->properties().clear();
    for (size_t i = 0; i < befehl.Feld.size(); ++i) {
        const int f = befehl.Feld[i];
        THVPropertiesItem &item = m_grid->properties().add();
        item.setName(latin1(hit::feld(f).label));
        if (hit::istGeheimFeld(f)) {
            // The row is remembered because the grid holds just the mask; Meldung() must not read
            // that back as the value.
            m_verdeckt.insert(int(i));
            item.setValueType(THVEditType::etReadOnly);
            item.setValue(kVerdeckt);
            // Leaves before the lines that would put the real value into the grid.
            continue;
        }
        const THVEditType typ = editor(f);
        item.setValueType(typ);
        item.setValue(i < befehl.Daten.size() ? HITText(befehl.Daten[i]) : QString());
        if (typ == THVEditType::etPick || typ == THVEditType::etPickReadOnly)
            fuellePickList(int(i), std::string(hit::feld(f).art));
    }
    m_grid->endUpdate(true);
    // A command without fields, as Clear() sets it, leaves the grid disabled.
    m_grid->setEnabled(!befehl.Feld.empty());
}

THITPBefehl THITProps::Meldung()
{
    if (m_grid) {
        // Makes Daten as long as Feld, so that each row has a place to write to even if the
        // command came with fewer values.
        m_meldung.Daten.resize(m_meldung.Feld.size());
        const int n = std::min<int>(m_grid->properties().count(), int(m_meldung.Feld.size()));
        for (int i = 0; i < n; ++i) {
            // A masked row keeps the value from SetMeldung; otherwise "*****" would go out as the
            // PIN.
            if (m_verdeckt.count(i))
                continue;
            QString wert = m_grid->properties().item(i).value();
            if (editor(m_meldung.Feld[size_t(i)]) == THVEditType::etDate) {
                // A recognised date is written in one fixed form, 5 March 2024 as "05.03.2024";
                // other input is passed on as DatumVervollstaendigen returns it.
                const std::optional<QDate> datum = DatumAusText(wert);
                wert = datum ? datum->toString(QStringLiteral("dd.MM.yyyy"))
                             : DatumVervollstaendigen(wert);
            }
            m_meldung.Daten[size_t(i)] = HITWert(wert);
        }
    }
    // What has no row, such as the kind and the action code, comes back as SetMeldung received it.
    return m_meldung;
}

void THITProps::Clear()
{
    THITPBefehl leer;
    InitHITPBefehl(leer);
    SetMeldung(leer);
}

bool THITProps::Valid()
{
    if (!m_grid)
        return true;
    const int n = std::min<int>(m_grid->properties().count(), int(m_meldung.Feld.size()));
    for (int i = 0; i < n; ++i) {
        const std::string_view feld = hit::feld(m_meldung.Feld[size_t(i)]).name;
        const QString wert = m_grid->properties().item(i).value().trimmed();
        // Moves to the failing row before the message, so the user is back at the right cell after
        // closing it. An empty text shows no message here.
        auto fehler = [&](const QString &text) {
            m_grid->setCurrentCell(i, 1);
            m_grid->setFocus();
            if (!text.isEmpty())
                ZeigeFehler(text);
            return false;
        };
        if (feld == "ABGA_DAT" || feld == "AUSF_DAT" || feld == "GEB_DATR" || feld == "MARK_DAT"
            || feld == "TOD_DAT" || feld == "ZUGA_DAT") {
            if (DatumPruefen(wert, nullptr, true))
                return fehler(QString());
        } else if (feld == "BNR15") {
            if (wert.isEmpty())
                return fehler(QStringLiteral("Die Betriebsnummer muß angegeben werden!"));
        } else if (feld == "LOM" || feld == "LOM_A" || feld == "LOM_MUT") {
            if (wert.isEmpty())
                return fehler(QStringLiteral("Die Ohrmarkennummer muß angegeben werden!"));
        }
    }
    return true;
}

TfrmHITKorr::TfrmHITKorr(QWidget *owner)
    : QDialog(owner)
    , DetailsGrid(new THVPropGrid(this))
    , Melden(new QPushButton(QStringLiteral("Melden"), this))
    , Verwerfen(new QPushButton(QStringLiteral("Meldung verwerfen"), this))
{
    setObjectName(QStringLiteral("frmHITKorr"));
    setWindowTitle(QStringLiteral("Korrigieren der HIT Meldung"));
    // The title bar gets no close button, so the choice is left to the two buttons; Escape ends in
    // reject() and is asked about as well.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    DetailsGrid->setObjectName(QStringLiteral("DetailsGrid"));
    DetailsGrid->setTitleValues(QStringLiteral("Felder"));
    DetailsGrid->setTitleData(QStringLiteral("Daten"));
    DetailsGrid->setColumnWidth(0, 180);
    connect(Melden, &QPushButton::clicked, this, &QDialog::accept);
    connect(Verwerfen, &QPushButton::clicked, this, &TfrmHITKorr::reject);
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(Melden);
    knoepfe->addWidget(Verwerfen);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DetailsGrid);
    layout->addLayout(knoepfe);
    resize(480, 360);
}

// Answering anything but Yes returns without calling the base class, and the dialog stays open
// with its edits.
void TfrmHITKorr::reject()
{
    if (ZeigeFrage(QStringLiteral("Wollen Sie diese Meldung wirklich verwerfen?"), 1)
        == ModalResult::Yes)
        QDialog::reject();
}

bool MeldungKorrigieren(QWidget *owner, THITPBefehl &value)
{
    if (MeldungKorrigierenAntwort)
        return MeldungKorrigierenAntwort(value);
    TfrmHITKorr form(owner);
    // Declared after the form, so it is destroyed first and its grid pointer does not outlive the
    // grid.
    THITProps props(DM->Datenbank());
    props.SetGrid(form.DetailsGrid);
    props.SetMeldung(value);
    if (form.exec() != QDialog::Accepted)
        return false;
    // The caller's command is replaced on acceptance alone; after discarding, it still holds the
    // old values.
    value = props.Meldung();
    return true;
}
