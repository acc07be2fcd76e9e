#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QLabel;
class QLineEdit;

// A small input form asking for several texts at once, one labelled edit per value. With one
// value Enter confirms; with more it moves to the next edit.
class TNeuerWert : public QDialog
{
    Q_OBJECT
public:
    TNeuerWert(const QStringList &bezeichnungen, const QStringList &werte, const QString &titel,
        const QString &hinweis, QWidget *owner = nullptr);

    [[nodiscard]] QStringList Werte() const;
    [[nodiscard]] const QList<QLineEdit *> &Edits() const { return m_edits; }
    [[nodiscard]] bool EnterSchliessen() const { return m_enterSchliessen; }

protected:
    bool eventFilter(QObject *objekt, QEvent *ereignis) override;
    void showEvent(QShowEvent *ereignis) override;

private:
    QList<QLabel *> m_labels;
    QList<QLineEdit *> m_edits;
    bool m_enterSchliessen = false;
};

// Asks for the values; true (and werte replaced) only on OK. False at once, without a dialog,
// when either list is empty or their lengths differ.
bool NeuerWertEingeben(
    QWidget *owner, const QStringList &bezeichnungen, QStringList &werte, const QString &titel);
bool NeuerWertEingeben(QWidget *owner, const QStringList &bezeichnungen, QStringList &werte,
    const QString &titel, const QString &hinweis);
