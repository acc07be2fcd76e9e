#include "FGesendeteHITMeldungen.h"

#include "GesendeteListe.h"

#include <controls/HVDateEdit.h>
#include <controls/HVcxGrid.h>
#include <controls/Meldungen.h>
#include <controls/ProgrammDatum.h>
#include <core/Datenmodul.h>
#include <core/FInternListeWahl.h>
#include <core/Grundeinstellungen.h>
#include <core/Hilfe.h>
#include <core/ListenTools.h>
#include <db/DataSet.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kHilfe = 11100;
const QString kLoeschen = QStringLiteral("DELETE FROM T_HIT_GESENDET WHERE ID = :ID");

struct Art
{
    const char *titel;
    TSettingsValue setting;
};

} // namespace

TfrmGesendeteHITMeldungen::TfrmGesendeteHITMeldungen(QWidget *owner)
    : QDialog(owner)
    , von(new THVDateEdit(this))
    , bis(new THVDateEdit(this))
    , Geburt(new QCheckBox(QStringLiteral("Geburt"), this))
    , Zugang(new QCheckBox(QStringLiteral("Zugang"), this))
    , Abgang(new QCheckBox(QStringLiteral("Abgang"), this))
    , Ausfuhr(new QCheckBox(QStringLiteral("Ausfuhr"), this))
    , Tod(new QCheckBox(QStringLiteral("Tod"), this))
    , Importmarkierung(new QCheckBox(QStringLiteral("Importmarkierung"), this))
    , OhrmarkenNachbestellung(new QCheckBox(QStringLiteral("Ohrmarken-Nachbestellung"), this))
    , Designs(new TframeInternListeWahl(this))
    , m_ta(std::make_unique<db::Transaction>(DM->Datenbank(),
          db::TransactionOptions{.isolation = db::Isolation::ReadCommitted, .readOnly = true},
          QStringLiteral("TAGesendeteMeldungen")))
    , m_daten(std::make_unique<db::DataSet>(*m_ta))
{
    setObjectName(QStringLiteral("frmGesendeteHITMeldungen"));
    setWindowTitle(QStringLiteral("Gesendete HIT Meldungen"));
    SetzeHilfeKontext(this, kHilfe);

    von->setDate(Einstellungen->GetValueDate(sGesendeteHITMeldungenVon).isValid()
            ? std::optional<QDate>(Einstellungen->GetValueDate(sGesendeteHITMeldungenVon))
            : std::optional<QDate>(ProgrammDatum().addMonths(-1)));
    bis->setDate(Einstellungen->GetValueDate(sGesendeteHITMeldungenBis).isValid()
            ? std::optional<QDate>(Einstellungen->GetValueDate(sGesendeteHITMeldungenBis))
            : std::optional<QDate>(ProgrammDatum()));
    Geburt->setChecked(Einstellungen->GetValueBool(sGesendeteHITMeldungenGeburt));
    Zugang->setChecked(Einstellungen->GetValueBool(sGesendeteHITMeldungenZugang));
    Abgang->setChecked(Einstellungen->GetValueBool(sGesendeteHITMeldungenAbgang));
    Ausfuhr->setChecked(Einstellungen->GetValueBool(sGesendeteHITMeldungenAusfuhr));
    Tod->setChecked(Einstellungen->GetValueBool(sGesendeteHITMeldungenTod));
    Importmarkierung->setChecked(
        Einstellungen->GetValueBool(sGesendeteHITMeldungenImportmarkierung));
    OhrmarkenNachbestellung->setChecked(
        Einstellungen->GetValueBool(sGesendeteHITMeldungenOhrmarkenNachbestellung));

    auto *zeitraum = new QHBoxLayout;
    zeitraum->addWidget(new QLabel(QStringLiteral("von"), this));
    zeitraum->addWidget(von);
    zeitraum->addWidget(new QLabel(QStringLiteral("bis"), this));
    zeitraum->addWidget(bis);
    zeitraum->addStretch();
    auto *gruppe = new QGroupBox(QStringLiteral("Meldungen"), this);
    auto *arten = new QGridLayout(gruppe);
    const QList<QCheckBox *> boxen{
        Geburt, Zugang, Abgang, Ausfuhr, Tod, Importmarkierung, OhrmarkenNachbestellung};
    for (int i = 0; i < boxen.size(); ++i)
        arten->addWidget(boxen[i], i % 4, i / 4);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(zeitraum);
    layout->addWidget(gruppe);
    layout->addWidget(Designs, 1);

    Designs->Betriebsstaette = -1;
    Designs->IsTierListe = false;
    Designs->StandardDesigns = Einstellungen->GetValueString(sGesendeteHITMeldungenStandardDesigns);
    Designs->InternArt = QStringLiteral("GESENDETEHITMELDUNGEN");
    Designs->Query = m_daten.get();
    Designs->Felder
        = QStringLiteral("ID;GESENDET;MELDUNG;TIER;BETRIEB;SCHWERE;ERGEBNIS;WERTE;TIERID");
    Designs->SetStandardFelder({{u"GESENDET"_s, u"Gesendet"_s}, {u"MELDUNG"_s, u"Meldung"_s},
        {u"TIER"_s, u"Tier"_s}, {u"BETRIEB"_s, u"Betrieb"_s}, {u"SCHWERE"_s, u"Schwere"_s},
        {u"ERGEBNIS"_s, u"Ergebnis"_s}, {u"WERTE"_s, u"Werte"_s}, {u"TIERID"_s, u"Tier-ID"_s},
        {u"ID"_s, u"ID"_s}});
    Designs->OnGetFormClass = [](TInternListeKlasse &klasse) {
        klasse = [](QWidget *owner) { return new TfrmListeGesendeteHITMeldungen(owner); };
    };
    Designs->OnClose = [this] { close(); };
    Designs->OnShowHelp = [] { ZeigeHilfe(kHilfe); };
    Designs->OnUpdateData = [this] { UpdateData(); };
    Designs->Init(true);
    resize(560, 520);
}

TfrmGesendeteHITMeldungen::~TfrmGesendeteHITMeldungen() = default;

void TfrmGesendeteHITMeldungen::ParameterSpeichern()
{
    QDate a = von->date().value_or(QDate());
    QDate b = bis->date().value_or(QDate());
    if (a.isValid() && b.isValid() && a > b)
        std::swap(a, b);
    Einstellungen->SetValueDate(sGesendeteHITMeldungenVon, a);
    Einstellungen->SetValueDate(sGesendeteHITMeldungenBis, b);
    Einstellungen->SetValueBool(sGesendeteHITMeldungenGeburt, Geburt->isChecked());
    Einstellungen->SetValueBool(sGesendeteHITMeldungenZugang, Zugang->isChecked());
    Einstellungen->SetValueBool(sGesendeteHITMeldungenAbgang, Abgang->isChecked());
    Einstellungen->SetValueBool(sGesendeteHITMeldungenAusfuhr, Ausfuhr->isChecked());
    Einstellungen->SetValueBool(sGesendeteHITMeldungenTod, Tod->isChecked());
    Einstellungen->SetValueBool(
        sGesendeteHITMeldungenImportmarkierung, Importmarkierung->isChecked());
    Einstellungen->SetValueBool(
        sGesendeteHITMeldungenOhrmarkenNachbestellung, OhrmarkenNachbestellung->isChecked());
    Einstellungen->SetValueString(sGesendeteHITMeldungenStandardDesigns, Designs->StandardDesigns);
}

QString TfrmGesendeteHITMeldungen::Argumente() const
{
    QDate a = von->date().value_or(QDate());
    QDate b = bis->date().value_or(QDate());
    if (a.isValid() && b.isValid() && a > b)
        std::swap(a, b);
    // Dates as ISO texts (the procedure casts them), never the locale's short date.
    auto datum = [](const QDate &d) {
        return d.isValid() ? u'\'' + d.toString(Qt::ISODate) + u'\'' : QStringLiteral("NULL");
    };
    auto flag = [](const QCheckBox *box) {
        return box->isChecked() ? QStringLiteral("'T'") : QStringLiteral("'F'");
    };
    return QStringList{datum(a), datum(b.isValid() ? b.addDays(1) : b), flag(Geburt), flag(Zugang),
        flag(Importmarkierung), flag(Abgang), flag(Ausfuhr), flag(Tod),
        flag(OhrmarkenNachbestellung)}
        .join(QStringLiteral(", "));
}

void TfrmGesendeteHITMeldungen::UpdateData()
{
    ParameterSpeichern();
    const QString argumente = Argumente();
    Designs->SQL = QStringLiteral(
        "SELECT H.ID, H.GESENDET, H.MELDUNG, H.TIER, H.BETRIEB, H.SCHWERE, H.ERGEBNIS, H.WERTE, "
        "S.ID TIERID FROM P_GET_HITGESENDET(%1) H LEFT JOIN T_STAMMDATEN S ON S.NUMMER_NUM = "
        "HVBO_ENCODELOM(H.TIER)")
                       .arg(argumente);
    Designs->SQL_SW = QStringLiteral(
        "SELECT S.ID, S.NAME, S.NUMMER FROM P_GET_HITGESENDET(%1) H JOIN T_STAMMDATEN S ON "
        "S.NUMMER_NUM = HVBO_ENCODELOM(H.TIER) WHERE S.ID IS NOT NULL")
                          .arg(argumente);
    QDate a = von->date().value_or(QDate());
    QDate b = bis->date().value_or(QDate());
    if (a.isValid() && b.isValid() && a > b)
        std::swap(a, b);
    Designs->TitelExt = QStringLiteral("von ") + a.toString(QStringLiteral("dd.MM.yyyy"))
        + QStringLiteral(" bis ") + b.toString(QStringLiteral("dd.MM.yyyy"));
    if (m_ta->isActive())
        m_ta->commit();
    m_daten->close();
    m_daten->setSql(db::DataSetSql{.select = Designs->SQL});
    m_daten->open();
}

void TfrmGesendeteHITMeldungen::done(int result)
{
    try {
        if (m_ta->isActive())
            m_ta->commit();
        ParameterSpeichern();
        Designs->Finish();
    } catch (const std::exception &e) {
        ZeigeFehler(QString::fromUtf8(e.what()));
    }
    QDialog::done(result);
}

TfrmListeGesendeteHITMeldungen::TfrmListeGesendeteHITMeldungen(QWidget *parent)
    : TfrmListeNormal(parent)
{
    setObjectName(QStringLiteral("frmListeGesendeteHITMeldungen"));
    SetzeHilfeKontext(this, kHilfe);
    QAction *eintrag
        = NeueAktion(QStringLiteral("actEintragLoeschen"), QStringLiteral("Eintrag löschen"));
    QAction *alle
        = NeueAktion(QStringLiteral("actAlleLoeschen"), QStringLiteral("Alle Einträge löschen"));
    ListePopup()->addSeparator();
    ListePopup()->addAction(eintrag);
    ListePopup()->addAction(alle);
    connect(eintrag, &QAction::triggered, this, [this] {
        try {
            EintragLoeschen();
        } catch (const std::exception &e) {
            ZeigeFehler(QString::fromUtf8(e.what()));
        }
    });
    connect(alle, &QAction::triggered, this, [this] {
        try {
            AlleLoeschen();
        } catch (const std::exception &e) {
            ZeigeFehler(QString::fromUtf8(e.what()));
        }
    });
}

void TfrmListeGesendeteHITMeldungen::UpdateAktionen()
{
    TfrmListeNormal::UpdateAktionen();
    const bool zeilen = QDaten().isOpen() && !QDaten().isEmpty();
    Aktion(QStringLiteral("actEintragLoeschen"))->setEnabled(zeilen);
    Aktion(QStringLiteral("actAlleLoeschen"))->setEnabled(zeilen);
}

void TfrmListeGesendeteHITMeldungen::EintragLoeschen()
{
    LoescheFokussiertenEintrag(*this, kLoeschen);
}

void TfrmListeGesendeteHITMeldungen::AlleLoeschen()
{
    LoescheAlleEintraege(*this, kLoeschen);
}
