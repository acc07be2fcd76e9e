#pragma once

// A stand-in for the run of a parlour exchange: records every log line and answers each
// program run with the next text of a list (written to a file of its own), recording the
// request it was given.

#include <exchange/AlproDaten.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class AlproLaufAufnahme : public IAlproLauf
{
public:
    struct Zeile
    {
        QString text;
        TLogType art;
    };

    std::vector<Zeile> zeilen;
    std::vector<adis::Zeilen> anfragen;
    QStringList antworten; // Latin-1 text of each answer, in order
    QStringList loeschFragen;
    bool loeschen = true;
    QDate heute{2024, 3, 15};

    void Log(const QString &text) override { zeilen.push_back({text, TLogType::ltLog}); }
    void LogFehler(const QString &text, bool abbrechen) override
    {
        zeilen.push_back({text, TLogType::ltError});
        if (abbrechen)
            throw EAlproAbbruch();
    }
    QString AlproAusfuehren(const adis::Zeilen &anfrage) override
    {
        anfragen.push_back(anfrage);
        const QString datei
            = m_ordner.filePath(QStringLiteral("antwort-%1.ads").arg(anfragen.size()));
        QFile f(datei);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(antworten.value(int(anfragen.size()) - 1).toLatin1());
        return datei;
    }
    bool KuhLoeschenFragen(std::uint32_t knr) override
    {
        loeschFragen << QString::number(knr);
        return loeschen;
    }
    [[nodiscard]] QDate Heute() const override { return heute; }

    [[nodiscard]] QStringList texte() const
    {
        QStringList t;
        for (const Zeile &z : zeilen)
            t << z.text;
        return t;
    }
    [[nodiscard]] QStringList fehler() const
    {
        QStringList t;
        for (const Zeile &z : zeilen)
            if (z.art == TLogType::ltError)
                t << z.text;
        return t;
    }

private:
    QTemporaryDir m_ordner;
};
