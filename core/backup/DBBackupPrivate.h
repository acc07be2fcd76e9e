#pragma once

// Helpers of the backup engine's two halves (DBBackup.cpp, DBRestore.cpp); nothing else
// includes this.

#include <db/Service.h>

#include <QFile>
#include <QString>

#include <zip.h>

#include <functional>
#include <optional>
#include <utility>

namespace backup_detail {

// One open archive; discarded (never written) unless closed on purpose.
class Archiv
{
public:
    explicit Archiv(zip_t *archiv)
        : m_zip(archiv)
    {
    }
    ~Archiv()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    Archiv(const Archiv &) = delete;
    Archiv &operator=(const Archiv &) = delete;

    static std::optional<Archiv> oeffnen(const QString &datei, int flags, QString *fehler = nullptr)
    {
        int code = 0;
        zip_t *z = zip_open(QFile::encodeName(datei).constData(), flags, &code);
        if (!z) {
            if (fehler) {
                zip_error_t error;
                zip_error_init_with_code(&error, code);
                *fehler = QString::fromLocal8Bit(zip_error_strerror(&error));
                zip_error_fini(&error);
            }
            return std::nullopt;
        }
        return std::optional<Archiv>(std::in_place, z);
    }
    Archiv(Archiv &&other) noexcept
        : m_zip(std::exchange(other.m_zip, nullptr))
    {
    }

    zip_t *get() const { return m_zip; }
    QString fehler() const { return QString::fromLocal8Bit(zip_strerror(m_zip)); }

    // Writes the archive; false (and the archive discarded) when that fails.
    bool schliessen(QString &fehlerText)
    {
        if (zip_close(m_zip) == 0) {
            m_zip = nullptr;
            return true;
        }
        fehlerText = fehler();
        return false;
    }

    QString kommentar() const
    {
        int laenge = 0;
        const char *text = zip_get_archive_comment(m_zip, &laenge, ZIP_FL_ENC_RAW);
        return text ? QString::fromLatin1(text, laenge) : QString();
    }

    // Index of the entry with this name, ignoring case (archives made on Windows differ).
    std::optional<zip_uint64_t> eintrag(const QString &name) const
    {
        const zip_int64_t anzahl = zip_get_num_entries(m_zip, 0);
        for (zip_int64_t i = 0; i < anzahl; ++i) {
            const char *n = zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
            if (n && QString::fromUtf8(n).compare(name, Qt::CaseInsensitive) == 0)
                return zip_uint64_t(i);
        }
        return std::nullopt;
    }

    // Reads an entry to its end (libzip checks its CRC there), writing it to ziel when given.
    // Returns an error text, empty on success; amZiel (when given) tells a failed write.
    QString lesen(zip_uint64_t index, QFile *ziel, bool *amZiel = nullptr) const
    {
        if (amZiel)
            *amZiel = false;
        zip_file_t *datei = zip_fopen_index(m_zip, index, 0);
        if (!datei)
            return fehler();
        QString ergebnis;
        char puffer[65536];
        for (;;) {
            const zip_int64_t n = zip_fread(datei, puffer, sizeof puffer);
            if (n < 0) {
                ergebnis = QString::fromLocal8Bit(zip_file_strerror(datei));
                break;
            }
            if (n == 0)
                break;
            if (ziel && ziel->write(puffer, n) != n) {
                ergebnis = ziel->errorString();
                if (amZiel)
                    *amZiel = true;
                break;
            }
        }
        zip_fclose(datei);
        return ergebnis;
    }

private:
    zip_t *m_zip;
};

// Runs work in a worker thread while this thread handles events (user input excluded); lines
// the work reports arrive here, queued. The work's exception is rethrown here.
void imHintergrund(const std::function<void(const db::ProgressLine &)> &arbeit,
    const std::function<void(const QString &)> &zeile);

// Makes the folder and any missing parent readable by the owner alone (0700), like the data
// folder; a folder that exists is left as the user set it up.
bool privatenOrdnerAnlegen(const QString &ordner);

} // namespace backup_detail
