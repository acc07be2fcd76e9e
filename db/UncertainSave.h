#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace db {

class Transaction;

// A save through a window's own statements, followed past its commit, as DataSet follows a
// posted row. A commit of written work that got no answer (Error, ConnectionFault::Unknown)
// may have been carried out by the server all the same: the save keeps a look-up of what it
// wrote, and the next save runs that look-up first, once the server answers again. Found, the
// work is stored: the farmer is told so (Database::notice) and nothing is written twice; not
// found, the save writes again. A save cut before its commit (the connection took the work)
// is known not stored: the window keeps the input on screen and the next save writes it.
//
//   d->speichern.save(ta, [&] {
//       const int id = SpeichereNeueKalbung(ta, k, ...);
//       return db::UncertainSave::Work{gibtEs(u"T_KALBUNGEN", id), u"Die Kalbung vom …"_s};
//   });
class UncertainSave
{
public:
    // True when what the save wrote is stored; reads through the transaction it is given.
    using LookUp = std::function<bool(Transaction &)>;
    struct Work
    {
        LookUp lookUp;
        QString what; // names it for the farmer, e.g. "Die Kalbung vom 08.03.2026"
    };
    enum class Outcome { Stored, FoundStored };

    // Resolves an earlier unknown commit (see resolve); when that work is stored, returns
    // FoundStored and writes nothing. Otherwise runs write, whose statements must be all
    // or nothing in ta (a savepoint), and commits ta, retaining its context or not.
    Outcome save(Transaction &ta, const std::function<Work()> &write, bool retaining = true);
    // True when the work of an earlier commit without answer is found stored; the farmer is
    // told. Throws while the server is still away (the look-up stays for the next save).
    bool resolve(Transaction &ta);
    // A commit of this save got no answer and was not looked up since.
    [[nodiscard]] bool pending() const;
    // What an unknown commit wrote is still to be looked up before it is written again.
    void keep(Work work);

    // A look-up of one row by its integer key: SELECT 1 FROM <table> WHERE <key> = id.
    [[nodiscard]] static LookUp row(const QString &table, const QString &key, int id);

private:
    std::optional<Work> m_pending;
};

// A row written again under the key an earlier try took from the generator: a server that
// crashed may have lost that increment, and its next key would be this one. Moves the generator
// past key when it is behind (never back). generator is a plain identifier.
void keepGeneratorPast(Transaction &ta, const QString &generator, qint64 key);

} // namespace db
