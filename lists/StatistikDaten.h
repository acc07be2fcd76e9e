#pragma once

#include <QColor>
#include <QFrame>
#include <QList>
#include <QString>

class QLabel;

// The detail panel of a herd chart window: a heading and rows of name and value, placed beside
// the column it describes with an arrow pointing at it.
class TStatistikDaten final : public QFrame
{
    Q_OBJECT
public:
    struct Zeile
    {
        QString name;
        QString wert;
        QColor hintergrund = Qt::transparent; // of the name
        QColor schrift = Qt::black;
    };

    TStatistikDaten(int zeilen, QWidget *parent);

    void Fuellen(const QString &ueberschrift, const QList<Zeile> &zeilen);
    // Puts the panel at the bottom of the picture (10 pixels above its lower edge), its left
    // side at mitte - 7 with the arrow on the left; where it would not fit, its right side at
    // mitte + 7 with the arrow on the right.
    void Platzieren(int mitte, QSize bild);

    [[nodiscard]] QString Ueberschrift() const;
    [[nodiscard]] QStringList Namen() const; // of the shown rows
    [[nodiscard]] QStringList Werte() const;
    [[nodiscard]] bool PfeilLinks() const;

private:
    QLabel *m_ueberschrift = nullptr;
    QLabel *m_pfeilLinks = nullptr;
    QLabel *m_pfeilRechts = nullptr;
    QList<QLabel *> m_namen;
    QList<QLabel *> m_werte;
};
