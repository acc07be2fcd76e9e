#pragma once

#include <QDialog>

#include <array>
#include <memory>

class QListWidget;
class QPushButton;
class QWidget;
class TframeSettingBase;

namespace db {
class Transaction;
}

// The categories of the settings dialog, in list order.
enum TGrundKat : int {
    gkBetrieb,
    gkBetriebsgruppen,
    gkBetriebsstaetten,
    gkRassen,
    gkFruchtbarkeit,
    gkEigenbesamung,
    gkTermine,
    gkPrognosen,
    gkGV,
    gkHIT,
    gkHITSystem,
    gkAlpro,
    gkMelken,
    gkMelkstand,
    gkFuetterung,
    gkFarben,
    gkSicherung,
    gkUpdates,
};
inline constexpr int kGrundKatAnzahl = gkUpdates + 1;

// The list text of a category ("00Betrieb": two digits of the image, then the caption) and
// the help context while its page is shown.
[[nodiscard]] QString GrundKatText(TGrundKat kat);
[[nodiscard]] int GrundKatHilfeKontext(TGrundKat kat);
// Height of a category row for a font whose letter height is textHoehe.
[[nodiscard]] int KategorieZeilenhoehe(int textHoehe);

// "Grundeinstellungen": the program's settings, one page per category. Every page reads its
// values when the dialog opens; "Ok" stores all pages and commits the settings object's update
// and the dialog's own transaction (farm groups, sites, breeds, livestock-unit keys) together;
// any other way of closing rolls both back.
class TfrmGrundeinstellungen final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmGrundeinstellungen(QWidget *parent = nullptr);
    ~TfrmGrundeinstellungen() override;

    [[nodiscard]] TframeSettingBase *Seite(TGrundKat kat) const { return m_pages[kat]; }
    [[nodiscard]] QListWidget *Kategorie() const { return m_kategorie; }
    [[nodiscard]] TGrundKat AktuelleKategorie() const { return m_lastKategorie; }
    [[nodiscard]] db::Transaction &Transaktion() const { return *m_transaktion; }

    void ZeigeKategorie(TGrundKat kat);
    // "Ok": true when every page was stored and everything committed (the dialog then closes).
    bool OkClick();

    void done(int result) override;

private:
    void seitenErzeugen();
    void seitenVerbinden();
    void hilfeClick();

    std::unique_ptr<db::Transaction> m_transaktion; // TAGrundeinstellungen
    QListWidget *m_kategorie = nullptr;
    QWidget *m_seitenFlaeche = nullptr;
    QPushButton *m_ok = nullptr;
    std::array<TframeSettingBase *, kGrundKatAnzahl> m_pages{};
    TGrundKat m_lastKategorie = gkBetrieb;
};
