#pragma once

// The herd statistics on a real database: the data module and a settings object as the
// program's user (today is 2024-03-15), the breed Fleckvieh (1), animals, calvings and milk
// deliveries inserted by each test through bound parameters; a chart's drawing is recorded on a
// RecordingCanvas, its printout on the paper of the chart's print job.

#include "ListenFixture.h"

#include <core/data/Grundeinstellungen.h>
#include <core/statistics/StatistikDruck.h>
#include <print/Paper.h>
#include <print/Preview.h>
#include <support/PaperCalls.h>
#include <support/RecordingCanvas.h>

#include <QFile>
#include <QWidget>
#include <QImage>
#include <QPainter>
#include <QProcess>

#include <memory>
#include <optional>

class StatistikFixture : public Testumgebung
{
protected:
    StatistikFixture()
        : Testumgebung({.einstellungen = Einstellungsart::Geladen, .rassen = {Rasse{}}})
    {
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Testumgebung::SetUp());
        m_ta = std::make_unique<db::Transaction>(m_database.admin());
    }

    void TearDown() override
    {
        m_lese.reset();
        if (m_ta && m_ta->isActive())
            m_ta->rollback();
        m_ta.reset();
        ResetSharedPrinter();
        Testumgebung::TearDown();
    }

    // A statement in the set-up transaction (as SYSDBA); commit() makes the rows visible.
    void x(const QString &sql, const QList<std::pair<QString, db::Value>> &p = {})
    {
        if (!m_ta->isActive())
            m_ta->start();
        db::Query q(*m_ta, sql);
        for (const auto &[n, v] : p)
            q.setParam(n, v);
        q.execute();
    }
    void commit() { m_ta->commit(); }

    // The read transaction of a chart window, after the fixture's rows are committed.
    void Lesen()
    {
        m_lese = std::make_unique<db::Transaction>(DM->Datenbank(),
            db::TransactionOptions{.isolation = db::Isolation::ReadCommitted, .readOnly = true});
        m_lese->start();
    }

    // The point lists of the recorded calls `op` drawn while the last `zustand` call (SetzeBrush
    // or SetzePen) had the colour (and, for a pen, the width; -1: any).
    QList<QList<int>> Gezeichnet(
        const QString &op, const QString &zustand, const QColor &farbe, int breite = -1) const
    {
        QList<QList<int>> result;
        QColor aktuell;
        int aktuelleBreite = 0;
        for (const RecordedCall &c : m_canvas->calls()) {
            if (c.op == zustand) {
                aktuell = c.color;
                aktuelleBreite = c.args.value(0);
            } else if (c.op == op && aktuell == farbe && (breite < 0 || aktuelleBreite == breite)) {
                result.append(c.args);
            }
        }
        return result;
    }

    // A female animal; breed 0 gives it a breed number that T_RASSEN does not hold (a breed
    // deleted or never entered).
    int tier(int id, int rasse = 1, QDate geburt = QDate(2015, 1, 1))
    {
        x("INSERT INTO T_STAMMDATEN (ID, NUMMER, KNR, GEBDAT, GESCHLECHT, STATUS, STATUSEXT, "
          "RASSE) VALUES (:ID, :NR, :ID, :GEB, 'W', 'B', 'N', :RASSE)",
            {{"ID", id}, {"NR", QStringLiteral("DE 09 000 %1").arg(id, 5, 10, QChar('0'))},
                {"GEB", geburt}, {"RASSE", rasse ? rasse : 99}});
        return id;
    }
    void kalbung(int tierId, QDate datum, int nr)
    {
        x("INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) VALUES (:T, :D, :NR, 'W')",
            {{"T", tierId}, {"D", datum}, {"NR", nr}});
    }
    void besamung(int tierId, QDate datum, int nr = 1)
    {
        x("INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR) VALUES (:T, :D, :NR)",
            {{"T", tierId}, {"D", datum}, {"NR", nr}});
    }

    // With STATISTIK_BILDER set, the window as the farmer sees it goes into that folder (to
    // look at the charts by eye).
    static void BildAblegen(QWidget &fenster, const QString &name)
    {
        const QByteArray ordner = qgetenv("STATISTIK_BILDER");
        if (!ordner.isEmpty())
            fenster.grab().save(QFile::decodeName(ordner) + u'/' + name + QStringLiteral(".png"));
    }

    QStringList rows(const QString &sql, const QList<std::pair<QString, db::Value>> &p = {})
    {
        return ZeilenVon(sql, p);
    }

    // The texts a PDF of the paper holds (pdftotext -layout), all pages.
    static QString PdfText(TPaper &paper, TPreview &preview, const QString &datei)
    {
        preview.PrintToPdf(datei, 1, std::max(1, preview.MaxPage()));
        QProcess p;
        p.start(
            QStringLiteral("pdftotext"), {QStringLiteral("-layout"), datei, QStringLiteral("-")});
        p.waitForFinished(60000);
        Q_UNUSED(paper);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // A picture to create screen charts on; their drawing goes to m_canvas.
    struct Bild
    {
        QImage image{10, 10, QImage::Format_RGB32};
        QPainter painter{&image};
    } m_bild;
    std::shared_ptr<RecordingCanvas> m_canvas = std::make_shared<RecordingCanvas>();
    std::unique_ptr<db::Transaction> m_lese;
    std::unique_ptr<db::Transaction> m_ta;
};
