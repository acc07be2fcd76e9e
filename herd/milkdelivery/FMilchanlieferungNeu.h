#pragma once

#include <QDate>
#include <QDialog>
#include <QList>

class QComboBox;

// "Neues Monat": the choice of a month that has no milk delivery yet.
class TfrmMilchanlieferungNeu : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmMilchanlieferungNeu(QWidget *owner = nullptr);

    // The months offered ("mm/yyyy", in this order); the last one is preselected.
    void SetzeMonate(const QList<QDate> &monate);
    // The chosen month (first day); invalid when there is none.
    [[nodiscard]] QDate Monat() const;
    [[nodiscard]] QComboBox &MonatBox() const;

private:
    QComboBox *m_monat = nullptr;
    QList<QDate> m_monate;
};

// Every month from January 1985 up to the month before heute that is not in vorhanden.
[[nodiscard]] QList<QDate> FreieMonate(const QList<QDate> &vorhanden, const QDate &heute);
