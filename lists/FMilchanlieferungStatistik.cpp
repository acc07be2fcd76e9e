/*
 * Shows the milk deliveries of a range of months as a chart, after a dialog has asked for the
 * range and the series. The two classes exchange nothing directly: OK stores the choice in the
 * settings, and opening the window reads it from there, so the window can also be opened without
 * the dialog. In the dialog, entry i of both combo boxes stands for element i of m_monate, and the
 * range rules rely on that list being in ascending order. The window owns the chart object, which
 * also serves the double click and the print preview.
 */
#include "FMilchanlieferungStatistik.h"

#include "Milchanlieferung.h"
#include "StatistikDaten.h"

#include <controls/Meldungen.h>
#include <controls/SilentAbort.h>
#include <controls/ZeigeModal.h>
#include <core/data/Datenmodul.h>
#include <core/start/GlobalExceptionHandler.h>
#include <core/data/Grundeinstellungen.h>
#include <core/help/Hilfe.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kHilfe = 12100;
// The longest range the chart shows well: five years.
constexpr int MaxTage = 1820;

// Brings a date to the form used in m_monate, for example 17.03.2024 to 01.03.2024, so that months
// can be compared as dates. An invalid date is returned unchanged.
QDate ersterTag(const QDate &d)
{
    return d.isValid() ? QDate(d.year(), d.month(), 1) : d;
}

QString monatsText(const QDate &d)
{
    return d.toString(u"MM.yyyy"_s);
}

} // namespace

TfrmMilchanlieferungAuswahl::TfrmMilchanlieferungAuswahl(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmMilchanlieferungAuswahl"_s);
    setWindowTitle(u"Milchanlieferung"_s);
    SetzeHilfeKontext(this, kHilfe);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_von = new QComboBox(this);
    m_von->setObjectName(u"von"_s);
    m_bis = new QComboBox(this);
    m_bis->setObjectName(u"bis"_s);
    form->addRow(u"von:"_s, m_von);
    form->addRow(u"bis:"_s, m_bis);
    layout->addLayout(form);
    // Each call appends its box to the layout, so the order of the calls below is the order on
    // screen.
    const auto box = [&](const QString &name, const QString &text) {
        auto *b = new QCheckBox(text, this);
        b->setObjectName(name);
        layout->addWidget(b);
        return b;
    };
    m_menge = box(u"Menge"_s, u"Menge"_s);
    m_milchgeld = box(u"Milchgeld"_s, u"Milchgeld"_s);
    m_inhaltsstoffe = box(u"Inhaltsstoffe"_s, u"Inhaltsstoffe"_s);
    m_preis37 = box(u"Preis37"_s, u"3,7 er Preis"_s);
    m_eigenpreis = box(u"Eigenpreis"_s, u"Eigenpreis"_s);
    auto *knoepfe = new QDialogButtonBox(this);
    knoepfe->addButton(u"OK"_s, QDialogButtonBox::AcceptRole)->setObjectName(u"Ok"_s);
    knoepfe->addButton(u"Abbrechen"_s, QDialogButtonBox::RejectRole);
    layout->addWidget(knoepfe);
    // Saving comes before accept because the caller reads the settings as soon as the dialog has
    // closed. If saving throws, accept is not reached.
    connect(knoepfe, &QDialogButtonBox::accepted, this, Abgesichert([this] {
        Speichern();
        accept();
    }));
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The activated signal reports only choices made by the user. The handlers can therefore move
    // the other box with setCurrentIndex without calling each other in turn.
    connect(m_von, &QComboBox::activated, this, Abgesichert([this] { vonChange(); }));
    connect(m_bis, &QComboBox::activated, this, Abgesichert([this] { bisChange(); }));
}

TfrmMilchanlieferungAuswahl::~TfrmMilchanlieferungAuswahl() = default;

bool TfrmMilchanlieferungAuswahl::Init()
{
    db::Transaction ta(DM->Datenbank(),
        db::TransactionOptions{.isolation = db::Isolation::ReadCommitted, .readOnly = true});
    // The ascending order is needed later: the searches in vonChange and bisChange take the first
    // match from one end of the list.
    db::Query q(ta, u"SELECT ID, MONAT FROM T_MILCHANLIEFERUNG ORDER BY MONAT NULLS LAST"_s);
    q.execute();
    m_monate.clear();
    while (q.next()) {
        // Rows without a month are skipped, which is why the list can be empty although the table
        // has rows.
        if (const auto monat = q.field(1).asDate())
            m_monate << ersterTag(*monat);
    }
    // Ends the transaction before the message box below can wait for the user.
    ta.commit();
    if (m_monate.isEmpty()) {
        ZeigeInfo(u"Es sind keine Milchanlieferungs-Daten vorhanden"_s);
        return false;
    }
    for (const QDate &m : m_monate) {
        m_von->addItem(monatsText(m));
        m_bis->addItem(monatsText(m));
    }
    const QDate von = Einstellungen->GetValueDate(sMilchanlieferungStatVon);
    const QDate bis = Einstellungen->GetValueDate(sMilchanlieferungStatBis);
    // The index is -1 when the stored month is not in the list. The choice then falls back to the
    // first month for the start and the last month for the end, which is the whole span.
    const qsizetype iv = m_monate.indexOf(ersterTag(von));
    const qsizetype ib = m_monate.indexOf(ersterTag(bis));
    m_von->setCurrentIndex(iv >= 0 ? int(iv) : 0);
    m_bis->setCurrentIndex(ib >= 0 ? int(ib) : int(m_monate.size() - 1));
    // Keeps the range from running backwards: with start index 5 and stored end index 2, the end
    // moves to 5 and one month is chosen.
    if (m_bis->currentIndex() < m_von->currentIndex())
        m_bis->setCurrentIndex(m_von->currentIndex());
    m_menge->setChecked(Einstellungen->GetValueBool(sMilchanlieferungStatMenge));
    m_milchgeld->setChecked(Einstellungen->GetValueBool(sMilchanlieferungStatMilchgeld));
    m_inhaltsstoffe->setChecked(Einstellungen->GetValueBool(sMilchanlieferungStatInhaltsstoffe));
    m_preis37->setChecked(Einstellungen->GetValueBool(sMilchanlieferungStat37Preis));
    m_eigenpreis->setChecked(Einstellungen->GetValueBool(sMilchanlieferungStatEigenpreis));
    return true;
}

// QList::value returns an invalid date for an index outside the list, such as -1 from an empty
// box, instead of failing.
QDate TfrmMilchanlieferungAuswahl::VonMonat() const
{
    return m_monate.value(m_von->currentIndex());
}

QDate TfrmMilchanlieferungAuswahl::BisMonat() const
{
    return m_monate.value(m_bis->currentIndex());
}

// Selects a month in the given box; a month that is not listed leaves the selection as it is.
void TfrmMilchanlieferungAuswahl::waehle(QComboBox *box, const QDate &monat)
{
    const qsizetype i = m_monate.indexOf(monat);
    if (i >= 0)
        box->setCurrentIndex(int(i));
}

// The start the user has just chosen stays, and the end gives way. Example: from 01.2015, 1820
// days lead to 26.12.2019, so the limit is 01.12.2019. An end of 01.2020 would be 1826 days away
// and is pulled back to 12.2019, if that month is listed, otherwise to the nearest earlier one.
void TfrmMilchanlieferungAuswahl::vonChange()
{
    if (m_bis->currentIndex() < m_von->currentIndex())
        m_bis->setCurrentIndex(m_von->currentIndex());
    if (VonMonat().daysTo(BisMonat()) > MaxTage) {
        // The latest listed month from the month of von + 1820 days backwards.
        const QDate grenze = ersterTag(VonMonat().addDays(MaxTage));
        // Searching from the end finds the latest month that fits. The start month itself lies
        // before the limit, so there is a match.
        for (qsizetype i = m_monate.size() - 1; i >= 0; --i) {
            if (m_monate.at(i) <= grenze) {
                m_bis->setCurrentIndex(int(i));
                break;
            }
        }
    }
}

// Mirror image of vonChange: the end stays and the start gives way. Example: from 01.2020, 1789
// days back lead to 07.02.2015, so the start becomes 02.2015. Without the 31 days the limit would
// be 07.01.2015, cut to 01.01.2015, and that is 1826 days away, beyond MaxTage.
void TfrmMilchanlieferungAuswahl::bisChange()
{
    if (m_bis->currentIndex() < m_von->currentIndex())
        m_von->setCurrentIndex(m_bis->currentIndex());
    if (VonMonat().daysTo(BisMonat()) > MaxTage) {
        // The first listed month from the month of bis - 1820 + 31 days forwards.
        const QDate grenze = ersterTag(BisMonat().addDays(-MaxTage + 31));
        for (qsizetype i = 0; i < m_monate.size(); ++i) {
            if (m_monate.at(i) >= grenze) {
                m_von->setCurrentIndex(int(i));
                break;
            }
        }
    }
}

// Runs only on OK, so cancelling leaves the stored choice alone. The keys must stay the same as
// those read in Init and in oeffnen.
void TfrmMilchanlieferungAuswahl::Speichern()
{
    Einstellungen->SetValueDate(sMilchanlieferungStatVon, VonMonat());
    Einstellungen->SetValueDate(sMilchanlieferungStatBis, BisMonat());
    Einstellungen->SetValueBool(sMilchanlieferungStatMenge, m_menge->isChecked());
    Einstellungen->SetValueBool(sMilchanlieferungStatMilchgeld, m_milchgeld->isChecked());
    Einstellungen->SetValueBool(sMilchanlieferungStatInhaltsstoffe, m_inhaltsstoffe->isChecked());
    Einstellungen->SetValueBool(sMilchanlieferungStat37Preis, m_preis37->isChecked());
    Einstellungen->SetValueBool(sMilchanlieferungStatEigenpreis, m_eigenpreis->isChecked());
}

TfrmMilchanlieferungStatistik::TfrmMilchanlieferungStatistik(QSize mdiGroesse, QWidget *parent)
    : TfrmStatistikMitDaten(mdiGroesse, 8, parent)
{
    setObjectName(u"frmMilchanlieferungStatistik"_s);
    setWindowTitle(u"Milchanlieferung"_s);
    SetzeHilfeKontext(this, kHilfe);
}

// Defined here rather than in the header because the unique_ptr needs the complete
// TMilchanlieferung to delete it.
TfrmMilchanlieferungStatistik::~TfrmMilchanlieferungStatistik()
{
    m_grafik.reset(); // draws on the base's bitmap: it goes first
}

void TfrmMilchanlieferungStatistik::Zeige(QWidget *owner, const AnzahlChanged &anzahl)
{
    const bool ok
        = ZeigeAuswahl<TfrmMilchanlieferungAuswahl>(owner, [](TfrmMilchanlieferungAuswahl &dialog) {
              // The exception leaves Zeige altogether, so no window is opened after the message
              // from Init.
              if (!dialog.Init())
                  throw SilentAbort(); // told: there are no deliveries
          });
    if (ok)
        Oeffne(owner, anzahl);
}

// The callback holds anzahl by reference and must therefore run before this method returns.
TfrmMilchanlieferungStatistik *TfrmMilchanlieferungStatistik::Oeffne(
    QWidget *owner, const AnzahlChanged &anzahl)
{
    return OeffneStatistikFenster<TfrmMilchanlieferungStatistik>(
        owner, [&anzahl](TfrmMilchanlieferungStatistik &f) { f.oeffnen(anzahl); });
}

void TfrmMilchanlieferungStatistik::oeffnen(const AnzahlChanged &anzahl)
{
    SetOnAnzahlChanged(anzahl);
    m_grafik = std::make_unique<TMilchanlieferung>(Zeichenflaeche(), &Transaktion(), MDIGroesse());
    TMilchanlieferung &g = *m_grafik;
    // The chart gets its range, series and currency inside this callback, so von and bis can be
    // used for the window title only after ZeigeGrafik.
    ZeigeGrafik(g, [&g] {
        g.Setvon(Einstellungen->GetValueDate(sMilchanlieferungStatVon));
        g.Setbis(Einstellungen->GetValueDate(sMilchanlieferungStatBis));
        g.SetMenge(Einstellungen->GetValueBool(sMilchanlieferungStatMenge));
        g.SetMilchgeld(Einstellungen->GetValueBool(sMilchanlieferungStatMilchgeld));
        g.SetInhaltsstoffe(Einstellungen->GetValueBool(sMilchanlieferungStatInhaltsstoffe));
        g.SetPreis37(Einstellungen->GetValueBool(sMilchanlieferungStat37Preis));
        g.SetEigenpreis(Einstellungen->GetValueBool(sMilchanlieferungStatEigenpreis));
        g.SetWaehrung(Einstellungen->Standardwaehrung());
    });
    setWindowTitle(
        u"Milchanlieferung von %1 bis %2"_s.arg(monatsText(g.von()), monatsText(g.bis())));
    // The callback may be empty and is then skipped.
    if (anzahl)
        anzahl();
}

void TfrmMilchanlieferungStatistik::StatistikDblClick(QPoint p)
{
    // Clicks beside the plotted area are ignored. The left edge belongs to it and the right edge
    // does not: with edges 50 and 650, x = 50 counts and x = 650 does not.
    if (!m_grafik || p.x() < m_grafik->Links() || p.x() >= m_grafik->Rechts())
        return;
    const TMilchDaten d = m_grafik->GetDaten(p.x());
    // Labels and values are paired by index, so the order must match d.werte, and a further value
    // needs a label at the same position.
    static const char16_t *const namen[] = {u" Menge:", u" Milchgeld:", u" Fett:", u" Eiweiß:",
        u" Keime:", u" Zellzahl:", u" 3,7er Preis:", u" Eigenpreis:"};
    QList<TStatistikDaten::Zeile> zeilen;
    for (qsizetype i = 0; i < d.werte.size(); ++i)
        zeilen.append({QString::fromUtf16(namen[i]), d.werte.at(i)});
    Daten()->Fuellen(d.monat, zeilen);
    // Placed by the middle of the column, not by the click, so every click within one month puts
    // the values at the same spot.
    Daten()->Platzieren(int(m_grafik->GetSpaltenmitte(p.x())), Bild().size());
}

void TfrmMilchanlieferungStatistik::DruckVorschau()
{
    if (!m_grafik)
        return;
    // Printing uses a second chart object that copies the shown one and shares its transaction, so
    // the chart on screen is not redirected to the printer.
    TMilchanlieferung druck(&Transaktion(), true);
    druck.Copy(*m_grafik);
    druck.Drucken();
}
