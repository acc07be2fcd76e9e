#pragma once

#include <print/Drucken.h>

#include <QList>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <memory>

namespace db {
class DataSet;
}

// Prints a designed list (T_LISTEN with its print columns T_LISTEN_DRUCK and vertical lines
// T_LISTEN_LINIEN): title, column titles, record blocks of one or more lines, groups, bold
// due rows, running numbers, fixed values and status pictures. The list's SQL runs in a
// read-only transaction of its own; the rows are read once per print run.
class TListenDruck : public TDrucken
{
public:
    // A list over its own stored SQL, filtered to the farm site (<= 0: all).
    TListenDruck(int listeId, int betriebsstaette, const QString &titelExt);
    // A list over rows the caller already has (a list window's data); `daten` must outlive it.
    TListenDruck(int listeId, int betriebsstaette, const QString &titelExt,
                 const db::DataSet &daten, bool isTierListe);
    ~TListenDruck() override;

    static void DruckeListe(int listeId, int betriebsstaette, const QString &titelExt,
                            bool vorschau);
    static void DruckeListeIntern(int listeId, int betriebsstaette, const QString &titelExt,
                                  bool isTierListe, bool vorschau, const db::DataSet &daten);

    bool IsTierListe() const { return m_isTierListe; }

    // The least width and height in mm the margins leave to print on.
    static constexpr int kMinDruckflaeche = 50;
    // The sheet a list is printed on, in mm as it lies: the program printer's paper.
    static QSizeF Blatt(bool quer);
    // Why these margins leave too little of the sheet, in German; empty when they fit.
    static QString RaenderFehler(bool quer, int links, int rechts, int oben, int unten);

    void InitDruck() override;
    void Kopf() override;
    int Zeilenhoehe() const override; // the base's line height plus 0.5 mm
    void NeueSeite() override;
    void PreviewPrint() override;

    // Selects a stored font text "name;size;styles" (styles B, I, U, S), in black.
    void SetzeSchriftDB(const QString &schrift, bool schmal);

    struct Impl;

private:
    void liesListe();
    void liesDaten();
    void liesSpalten();
    void linieWaagerecht(const QString &flag, const QString &art, int breite);
    void senkrechteLinien();
    void statusBild(int x, int breite, const QString &wert);
    void spaltenRaum();
    void raenderBegrenzen();
    // One line of text in the room from `links` to `rechts`, cut to fit, at the alignment.
    void druckeInSpalte(int links, int rechts, const QString &text, Qt::Alignment ausrichtung);

    std::unique_ptr<Impl> d;
    bool m_isTierListe = false;
};
