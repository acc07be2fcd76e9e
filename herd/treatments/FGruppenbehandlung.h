#pragma once

#include <QDialog>

class TLongWordList;
class TframeTierarzt;

// "Gruppenbehandlung erfassen": one treatment entered once for many animals. Hosts the
// treatments frame in group mode; on its first activation it warns when more animals were
// chosen than the stock book lists by name and opens the dialog for a new treatment.
class TfrmGruppenbehandlung final : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MaxTiereBestandsbuch = 10;

    explicit TfrmGruppenbehandlung(QWidget *owner = nullptr);
    ~TfrmGruppenbehandlung() override;

    // The ids belong to the caller and must outlive the window.
    void Init(const TLongWordList &tiere);
    // The first activation's work; later calls do nothing.
    void Aktiviert();

    [[nodiscard]] TframeTierarzt *frameTierarzt1() const { return m_frame; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    TframeTierarzt *m_frame = nullptr;
    const TLongWordList *m_tiere = nullptr;
    bool m_aktiv = false;
};
