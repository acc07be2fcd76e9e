/*
 * Turns a setting's text into a prefixed, masked form and back. schuetzen draws a new salt for
 * each call, and lesen cuts that salt off the decoded bytes to build the same key stream again.
 */
#include "EinstellungSchutz.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>

namespace {

const QString kPrefix = QStringLiteral("{HVP1}");
constexpr int kSaltSize = 8;
constexpr char kKey[] = "HV Bovaro Einstellungen 1";

QByteArray mask(const QByteArray &salt, const QByteArray &data)
{
    QByteArray out = data;
    QByteArray stream;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const qsizetype block = i / 32;
        // Each run of 32 bytes gets its own digest: byte 40 belongs to block 1 and uses stream[8].
        if (i % 32 == 0) {
            QCryptographicHash hash(QCryptographicHash::Sha256);
            hash.addData(QByteArrayView(kKey));
            hash.addData(salt);
            hash.addData(QByteArray::number(block));
            stream = hash.result();
        }
        // XOR undoes itself, so the same function masks and unmasks.
        out[i] = char(out[i] ^ stream[i % 32]);
    }
    return out;
}

} // namespace

namespace EinstellungSchutz {

QString schuetzen(const QString &klartext)
{
    if (klartext.isEmpty())
        return {};
    QByteArray salt(kSaltSize, '\0');
    for (char &c : salt)
        c = char(QRandomGenerator::system()->bounded(256));
    // The salt goes first and unmasked, because lesen needs it before it can unmask the rest.
    const QByteArray stored = salt + mask(salt, klartext.toUtf8());
    return kPrefix + QString::fromLatin1(stored.toBase64());
}

bool istGeschuetzt(const QString &gespeichert)
{
    return gespeichert.startsWith(kPrefix);
}

QString lesen(const QString &gespeichert)
{
    // Text without the prefix must not be decoded, or values stored in clear would be damaged.
    if (!istGeschuetzt(gespeichert))
        return gespeichert;
    const auto decoded = QByteArray::fromBase64Encoding(
        gespeichert.mid(kPrefix.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < kSaltSize)
        return gespeichert; // not ours after all: the text as stored
    const QByteArray salt = decoded.decoded.left(kSaltSize);
    return QString::fromUtf8(mask(salt, decoded.decoded.mid(kSaltSize)));
}

} // namespace EinstellungSchutz
