#pragma once

#include <controls/LongWordList.h>

#include <QDialog>

class QListWidget;

// "Betriebsstätte auswählen": sets the farm site whose animals the lists show (the settings'
// AktBetriebListen; 0 = all).
class TfrmWahlBetriebListen final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmWahlBetriebListen(QWidget *parent = nullptr);

    [[nodiscard]] QListWidget *Liste() const { return m_liste; }

private:
    void uebernehmen();

    QListWidget *m_liste;
    TLongWordList m_ids;
};
