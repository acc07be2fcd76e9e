#pragma once

#include <core/FListeNormal.h>

#include <QDate>
#include <QDialog>

#include <memory>

class QCheckBox;
class THVDateEdit;
class TframeInternListeWahl;
namespace db {
class DataSet;
class Transaction;
} // namespace db

// "Erledigte Termine": the appointments marked done in a period, per-animal and/or fixed ones,
// shown or printed with a design of the built-in list chooser.
class TfrmErledigteTermine final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmErledigteTermine(QWidget *owner = nullptr);
    ~TfrmErledigteTermine() override;

    THVDateEdit *von;
    THVDateEdit *bis;
    QCheckBox *Tierbezogene;
    QCheckBox *Feste;
    TframeInternListeWahl *Designs;

    // Stores the choices and brings the frame's statements up to date (before a list opens).
    void UpdateData();

protected:
    void done(int result) override;

private:
    // The period in order (an end before the start is swapped).
    [[nodiscard]] std::pair<QDate, QDate> zeitraum() const;
    void ParameterSpeichern();
    std::unique_ptr<db::Transaction> m_ta;
    std::unique_ptr<db::DataSet> m_daten;
};

// The list window of the completed appointments, with "Eintrag löschen" and "Alle Einträge
// löschen". Deleting a fixed appointment removes the appointment itself.
class TfrmListeErledigteTermine final : public TfrmListeNormal
{
    Q_OBJECT
public:
    explicit TfrmListeErledigteTermine(QWidget *parent = nullptr);
    void UpdateAktionen() override;
    void EintragLoeschen();
    void AlleLoeschen();

private:
    struct Eintrag
    {
        int id = 0;
        bool fest = false;
    };
    void loesche(const QList<Eintrag> &eintraege);
    [[nodiscard]] Eintrag eintrag(int row) const;
};
