/*
 * Lets the user keep a list of insemination stations and edit one station's parameters at a time
 * in a property grid. The table kZeilen drives both directions: StationAnzeigen builds the grid
 * rows from it, and StationSpeichern walks the same rows by index to write them back. Two members
 * tie the grid to a station: m_altStation is the combo index whose rows are shown, m_aktStation
 * its code. Each change of station must therefore save before it rebuilds. New passwords wait in a
 * hash per station code until the rows are saved, and the station dialog at the end supplies the
 * codes to add.
 */
#include "FSettingEigenbesamung.h"

#include "core/data/Datenmodul.h"
#include "core/data/Grundeinstellungen.h"

#include <common/Besamungsstation.h>
#include <controls/HVPropGrid.h>
#include <controls/Meldungen.h>
#include <controls/MessageRequest.h>
#include <db/Transaction.h>

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The kind decides which row StationAnzeigen creates and how StationSpeichern converts its text.
// Lkv and Text look the same in the grid and differ only when stored.
enum class Art { Zahl, Text, Lkv, Auswahl, Passwort };

// One grid row: titel is what the user sees, name the key under which the value is kept for the
// station. max reaches the grid only for Zahl rows.
struct Zeile
{
    int gruppe; // -1: every station
    const char16_t *titel;
    const char16_t *name;
    Art art;
    double max = 0;
};

// Order within a group is grid order. The names are storage keys, so changing one loses touch with
// saved values, whereas titles can change freely. The same key may appear in several groups with
// different limits: "Betriebsnummer" allows 999999999 in groups 0 and 1 but 999999 in group 2.
const Zeile kZeilen[] = {
    {0, u"Betriebsnummer", u"Betriebsnummer", Art::Zahl, 999999999},
    {0, u"Computer-Aussenstelle", u"Computeraussenstelle", Art::Zahl, 9999},
    {0, u"Ständiger Besamer", u"StaendigerBesamer", Art::Zahl, 9999},
    {0, u"Tatsächlicher Vertreter", u"TatsVertreter", Art::Zahl, 9999},
    {0, u"Vertragsbesamer", u"Vertragsbesamer", Art::Zahl, 9999},
    {1, u"Betriebsnummer", u"Betriebsnummer", Art::Zahl, 999999999},
    {1, u"Besamer-Nr", u"Besamer", Art::Text},
    {2, u"Betriebsnummer", u"Betriebsnummer", Art::Zahl, 999999},
    {2, u"Personen-Nr", u"EBBPersNr", Art::Zahl, 9999},
    {2, u"Regional-Nr", u"RegionalNr", Art::Zahl, 99},
    {-1, u"Betriebsnummer LKV", u"Betriebsnummer-LKV", Art::Lkv},
    {-1, u"ADIS Dateiformat (LKV)", u"Ausgabe-ADIS", Art::Auswahl},
    {-1, u"e-Mail Absender", u"EMail-From", Art::Text},
    {-1, u"e-Mail Empfänger", u"EMail-To", Art::Text},
    {-1, u"e-Mail Server (SMTP)", u"EMail-Host", Art::Text},
    {-1, u"e-Mail Port (0 = 25, 587, 465 = SSL)", u"EMail-Port", Art::Zahl, 65535},
    {-1, u"e-Mail Benutzername", u"EMail-Username", Art::Text},
    {-1, u"e-Mail Passwort", u"EMail-Password", Art::Passwort},
    {-1, u"Passwort vor senden abfragen", u"EMail-PromtUser", Art::Auswahl},
    {-1, u"Anmeldung ohne Verschlüsselung erlauben", u"EMail-OhneTLS", Art::Auswahl},
};

// What the grid shows for a stored password: never the password itself.
const QString kPasswortGesetzt = QStringLiteral("********");

// Maps a station to its group number in kZeilen. Stations not listed here get the five rows of
// group 0, so a new station works without a change unless it needs other parameters.
int parameterGruppe(TBesamungsstation station)
{
    switch (station) {
    case bsHoechstaedt:
    case bsTZSuedtirol:
        return 1;
    case bsRUW:
        return 2;
    default:
        return 0;
    }
}

// The rows of a station in grid order.
QList<const Zeile *> zeilenVon(TBesamungsstation station)
{
    QList<const Zeile *> zeilen;
    // Two passes put the station's own rows before the common ones wherever they stand in the
    // table. bsRUW, for example, gets its 3 rows of group 2 and then the 10 common ones, 13 in
    // all. The pointers stay valid because the table is static.
    for (const Zeile &z : kZeilen)
        if (z.gruppe == parameterGruppe(station))
            zeilen << &z;
    for (const Zeile &z : kZeilen)
        if (z.gruppe == -1)
            zeilen << &z;
    return zeilen;
}

QString latin1(std::string_view text)
{
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// The password row takes no typing (it would show the text): only "..." sets it.
class TPasswortGrid final : public THVPropGrid
{
public:
    using THVPropGrid::THVPropGrid;
    bool istZelleReadOnly(int row, int column) const override
    {
        // Column 1 holds the values. The row is checked against the list before item() is called,
        // and rows of other types are left to the base class. The const_cast only serves to reach
        // properties() from a const method; nothing is changed through it.
        if (column == 1 && row >= 0 && row < const_cast<TPasswortGrid *>(this)->properties().count()
            && const_cast<TPasswortGrid *>(this)->properties().item(row).valueType()
                == THVEditType::etEllipsis)
            return true;
        return THVPropGrid::istZelleReadOnly(row, column);
    }
};

} // namespace

std::function<std::optional<QString>(QWidget *)> TframeSettingEigenbesamung::PasswortEingabe
    = [](QWidget *parent) -> std::optional<QString> {
    bool ok = false;
    const QString text = QInputDialog::getText(parent, QStringLiteral("e-Mail Passwort"),
        QStringLiteral("Neues Passwort:"), QLineEdit::Password, {}, &ok);
    // Cancel and an empty entry are different results: nullopt keeps the present password, while
    // an empty string confirmed with Ok clears it.
    if (!ok)
        return std::nullopt;
    return text;
};

std::function<QString(QWidget *, const QString &)> TframeSettingEigenbesamung::StationWaehlen
    = [](QWidget *parent, const QString &vorhanden) {
          TfrmBesamungsstation dialog(parent);
          // The codes already chosen go in so that the dialog can leave them out; false keeps
          // cancelling possible.
          dialog.Init(vorhanden, false);
          return dialog.exec() == QDialog::Accepted ? dialog.Besamungsstation() : QString();
      };

TframeSettingEigenbesamung::TframeSettingEigenbesamung(QWidget *owner)
    : TframeSettingBase(owner)
    , EigenbesamungStation(new QComboBox(this))
    , BesamungsstationHinzu(
          SeitenKnopf(QStringLiteral("+"), QStringLiteral("Besamungsstation hinzufügen"), this))
    , BesamungsstationEntf(
          SeitenKnopf(QStringLiteral("-"), QStringLiteral("Besamungsstation entfernen"), this))
    , EigenbesamungWerte(new TPasswortGrid(this))
{
    EigenbesamungWerte->setTitleValues(QStringLiteral("Parameter"));
    EigenbesamungWerte->setTitleData(QStringLiteral("Werte"));
    EigenbesamungWerte->setColumnWidth(0, 200);
    // activated fires only for a choice by the user. The index changes that StationAnzeigen makes
    // while it refills the box therefore do not trigger another save and rebuild.
    connect(EigenbesamungStation, &QComboBox::activated, this,
        [this](int index) { SeitenAktion([this, index] { EigenbesamungStationSelect(index); }); });
    connect(BesamungsstationHinzu, &QToolButton::clicked, this,
        [this] { SeitenAktion([this] { BesamungsstationHinzuClick(); }); });
    connect(BesamungsstationEntf, &QToolButton::clicked, this,
        [this] { SeitenAktion([this] { BesamungsstationEntfClick(); }); });
    // The column is ignored, since PasswortSetzen checks by the row's type whether it is the
    // password row.
    connect(EigenbesamungWerte, &THVCustomGrid::ellipsisClicked, this,
        [this](int, int row) { SeitenAktion([this, row] { PasswortSetzen(row); }); });

    auto *gruppe = new QGroupBox(QStringLiteral("Besamungsstation"), this);
    auto *zeile = new QHBoxLayout(gruppe);
    zeile->addWidget(EigenbesamungStation, 1);
    zeile->addWidget(BesamungsstationHinzu);
    zeile->addWidget(BesamungsstationEntf);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gruppe);
    layout->addWidget(EigenbesamungWerte, 1);
}

void TframeSettingEigenbesamung::SettingsRead()
{
    StationAnzeigen(true, false);
}

void TframeSettingEigenbesamung::SettingsStore()
{
    StationSpeichern();
}

// Rebuilds the grid for the selected station. laden also refills the station box from the
// settings, and amEnde then selects the last entry instead of the first.
void TframeSettingEigenbesamung::StationAnzeigen(bool laden, bool amEnde)
{
    // Picking the station already shown changes nothing. Callers that need a rebuild at an
    // unchanged index, as after adding or removing, first set m_altStation to -2, which no combo
    // index can equal; its initial value of -2 lets the first call through as well.
    if (EigenbesamungStation->currentIndex() == m_altStation)
        return;
    if (laden) {
        EigenbesamungStation->clear();
        const QString codes = Einstellungen->GetEigenbesamungStationen();
        // Each entry carries its station as item data, and the code is later derived from that,
        // never from the visible name.
        for (const auto &eintrag : BesamungsstationenListe(codes.toLatin1().toStdString(), false))
            EigenbesamungStation->addItem(latin1(eintrag.name), int(eintrag.station));
        const bool da = EigenbesamungStation->count() > 0;
        EigenbesamungStation->setEnabled(da);
        EigenbesamungWerte->setEnabled(da);
        BesamungsstationEntf->setEnabled(da);
        // Without stations both widgets take the button color as background to look inactive. The
        // color comes from the page's own palette, so the normal background returns once a station
        // exists.
        const QPalette::ColorRole farbe = da ? QPalette::Base : QPalette::Button;
        for (QWidget *w : {static_cast<QWidget *>(EigenbesamungStation),
                 static_cast<QWidget *>(EigenbesamungWerte)}) {
            QPalette p = w->palette();
            p.setColor(QPalette::Base, palette().color(farbe));
            w->setPalette(p);
        }
        // BesamungsstationHinzuClick appends its code to the list, hence the jump to the last
        // entry to show the new station.
        if (da)
            EigenbesamungStation->setCurrentIndex(amEnde ? EigenbesamungStation->count() - 1 : 0);
    }
    // The code of the station shown, also after a plain selection (removing goes by it).
    const int pos = EigenbesamungStation->currentIndex();
    m_aktStation = pos >= 0 ? latin1(BesamungsstationCode(
                       TBesamungsstation(EigenbesamungStation->itemData(pos).toInt())))
                            : QString();
    // Records which station the rows built below belong to. StationSpeichern relies on it because
    // by then the combo box may already stand on another entry.
    m_altStation = pos;

    EigenbesamungWerte->beginUpdate();
    THVProperties &p = EigenbesamungWerte->properties();
    p.clear();
    if (m_altStation >= 0) {
        const auto station = TBesamungsstation(EigenbesamungStation->itemData(pos).toInt());
        for (const Zeile *z : zeilenVon(station)) {
            const QString name = QString::fromUtf16(z->name);
            const QString titel = QString::fromUtf16(z->titel);
            switch (z->art) {
            case Art::Zahl:
                NeueZahlZeile(p, titel,
                    QString::number(Einstellungen->GetEigenbesamungInt(m_aktStation, name)),
                    z->max);
                break;
            case Art::Auswahl:
                // Anything other than "1", including a value never stored, is shown as "0".
                NeueAuswahlZeile(p, titel,
                    Einstellungen->GetEigenbesamung(m_aktStation, name) == u"1"
                        ? QStringLiteral("1")
                        : QStringLiteral("0"),
                    JaNein());
                break;
            case Art::Passwort: {
                THVPropertiesItem &item = p.add();
                item.setName(titel);
                item.setValueType(THVEditType::etEllipsis);
                // A password entered but not yet saved takes precedence over the stored one. If
                // the user has just cleared it, the hash holds an empty string and the row shows
                // empty although the settings still contain the old password.
                const bool gesetzt = m_neuePasswoerter.contains(m_aktStation)
                    ? !m_neuePasswoerter.value(m_aktStation).isEmpty()
                    : !Einstellungen->GetEigenbesamung(m_aktStation, name).isEmpty();
                item.setValue(gesetzt ? kPasswortGesetzt : QString());
                break;
            }
            default:
                NeueTextZeile(p, titel, Einstellungen->GetEigenbesamung(m_aktStation, name));
            }
        }
    }
    EigenbesamungWerte->endUpdate();
}

// Writes the rows on display into the settings under the code of the station they were built for.
void TframeSettingEigenbesamung::StationSpeichern()
{
    // A negative index means there are no station rows to save: -2 before the first display or
    // when a reload is due, -1 when the list is empty.
    if (m_altStation < 0 || EigenbesamungStation->count() == 0)
        return;
    // Uses m_altStation, not the current index: after a selection the box already points to the
    // new station while the grid still holds the old one's values.
    const auto station = TBesamungsstation(EigenbesamungStation->itemData(m_altStation).toInt());
    const QString code = latin1(BesamungsstationCode(station));
    Einstellungen->StartUpdate();
    const THVProperties &p = EigenbesamungWerte->properties();
    const QList<const Zeile *> zeilen = zeilenVon(station);
    // Row i of the grid is entry i of zeilenVon, the same order StationAnzeigen used. The second
    // bound stops at the grid's end if it holds fewer rows.
    for (int i = 0; i < zeilen.size() && i < p.count(); ++i) {
        const Zeile &z = *zeilen[i];
        const QString name = QString::fromUtf16(z.name);
        const QString text = p.item(i).value();
        switch (z.art) {
        case Art::Zahl:
            Einstellungen->SetEigenbesamungInt(code, name, GanzeZahl(text));
            break;
        case Art::Lkv: {
            bool ok = false;
            // Parsed as 64 bits, so numbers beyond the int range survive. Surrounding blanks are
            // dropped and leading zeros vanish, so " 0123 " is stored as "123"; empty or
            // non-numeric text becomes "0".
            const qint64 zahl = text.trimmed().toLongLong(&ok);
            Einstellungen->SetEigenbesamung(code, name, QString::number(ok ? zahl : 0));
            break;
        }
        case Art::Passwort:
            // The grid text is only a placeholder and must not be stored, so without a new entry
            // the saved password stays untouched. take() also removes the entry, after which the
            // display goes by the settings again.
            if (m_neuePasswoerter.contains(code))
                Einstellungen->SetEigenbesamung(code, name, m_neuePasswoerter.take(code));
            break;
        // Covers Text and Auswahl, whose grid text is already the value to store.
        default:
            Einstellungen->SetEigenbesamung(code, name, text);
        }
    }
}

void TframeSettingEigenbesamung::EigenbesamungStationSelect(int)
{
    // Saving has to come first, because StationAnzeigen clears the rows and moves m_altStation to
    // the new station.
    StationSpeichern();
    StationAnzeigen(false, false);
}

void TframeSettingEigenbesamung::BesamungsstationHinzuClick()
{
    const QString code = StationWaehlen(this, Einstellungen->GetEigenbesamungStationen());
    if (code.isEmpty())
        return;
    // The edits on display are saved before the box is refilled, while m_altStation still matches
    // its entries.
    StationSpeichern();
    Einstellungen->StartUpdate();
    QString codes = Einstellungen->GetEigenbesamungStationen();
    // The separator goes only between codes: an empty list plus X gives "X", and "X;Y" plus Z
    // gives "X;Y;Z".
    if (!codes.isEmpty())
        codes += u';';
    Einstellungen->SetEigenbesamungStationen(codes + code);
    m_altStation = -2;
    StationAnzeigen(true, true);
}

void TframeSettingEigenbesamung::BesamungsstationEntfClick()
{
    if (m_aktStation.isEmpty())
        return;
    // The usage count below needs a running transaction; one already active is used as it is.
    if (!m_transaktion->isActive())
        m_transaktion->start();
    // A station still referenced by stored portions must stay, so the check comes before the
    // question and ends the removal with a notice.
    if (DM->GetSQLValueInteger(*m_transaktion,
            QStringLiteral("SELECT COUNT(*) FROM T_CONTAINER_PORTION WHERE STATION = :STATION"),
            false, {{QStringLiteral("STATION"), m_aktStation}})
        > 0) {
        ZeigeInfo(QStringLiteral(
            "Diese Besamungsstation wird verwendet.\nSie können sie deshalb nicht löschen!"));
        return;
    }
    if (ZeigeFrage(QStringLiteral("Wollen Sie diese Besamungsstation wirklich löschen?"), 1)
        != ModalResult::Yes)
        return;
    // By whole codes: a code contained in another one must not be cut out of it.
    QStringList codes = Einstellungen->GetEigenbesamungStationen().split(u';', Qt::SkipEmptyParts);
    codes.removeAll(m_aktStation);
    Einstellungen->StartUpdate();
    Einstellungen->SetEigenbesamungStationen(codes.join(u';'));
    // Forces the rebuild: if the first station was removed, the index would be 0 before and after,
    // and StationAnzeigen would return early. The rows on display are not saved, as they belong to
    // the removed station.
    m_altStation = -2;
    StationAnzeigen(true, false);
}

void TframeSettingEigenbesamung::PasswortSetzen(int zeile)
{
    THVProperties &p = EigenbesamungWerte->properties();
    // The "..." signal only delivers a row number, so the method verifies that a station is shown
    // and that the row really is the password row.
    if (m_aktStation.isEmpty() || zeile < 0 || zeile >= p.count()
        || p.item(zeile).valueType() != THVEditType::etEllipsis)
        return;
    const std::optional<QString> passwort = PasswortEingabe(this);
    if (!passwort)
        return;
    // Only remembered here; StationSpeichern writes it when the user changes station, adds one or
    // stores the page. A second entry for the same station replaces the first.
    m_neuePasswoerter.insert(m_aktStation, *passwort);
    p.item(zeile).setValue(passwort->isEmpty() ? QString() : kPasswortGesetzt);
}

// ---------------------------------------------------------------------------------------------
// Station dialog

TfrmBesamungsstation::TfrmBesamungsstation(QWidget *parent)
    : QDialog(parent)
    , m_station(new QComboBox(this))
    , m_ok(new QPushButton(QStringLiteral("Ok"), this))
{
    setWindowTitle(QStringLiteral("Besamungsstation"));
    // The helper receives the address of m_abbrechen, which Init later uses to enable or disable
    // that button.
    auto *knoepfe = OkAbbrechenZeile(
        *this, m_ok, [this] { OkClick(); }, &m_abbrechen);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Besamungsstation"), this));
    layout->addWidget(m_station);
    layout->addLayout(knoepfe);
    setMinimumWidth(320);
}

// Must run before exec(): it fills the box and resets the result. Changing window flags would hide
// a dialog that is already visible.
void TfrmBesamungsstation::Init(const QString &vorhStationen, bool nurOk)
{
    m_besamungsstation.clear();
    m_station->clear();
    for (const auto &eintrag :
        BesamungsstationenListe(vorhStationen.toLatin1().toStdString(), true))
        m_station->addItem(latin1(eintrag.name), int(eintrag.station));
    m_station->setCurrentIndex(m_station->count() > 0 ? 0 : -1);
    // With no station left to offer, Ok is disabled and the dialog can only be cancelled.
    m_ok->setEnabled(m_station->count() > 0);
    m_abbrechen->setEnabled(!nurOk);
    if (nurOk)
        setWindowFlags(windowFlags() & ~(Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint));
}

void TfrmBesamungsstation::OkClick()
{
    const int pos = m_station->currentIndex();
    if (pos < 0)
        return;
    // The result is set only on this path, so after a cancel Besamungsstation() still returns the
    // empty string from Init.
    m_besamungsstation
        = latin1(BesamungsstationCode(TBesamungsstation(m_station->itemData(pos).toInt())));
    accept();
}
