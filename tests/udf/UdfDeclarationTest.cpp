#include "UdfScript.h"

#include <udf/UdfDeclarations.h>

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <set>

#include <dlfcn.h>

TEST(UdfDeclaration, SchemaScriptDeclaresEveryFunctionWithTheLibrarysSizes)
{
    // On a mismatch the expected file content is printed: it belongs into
    // schema/objects/020-udf.sql, and the library must not ship with the old one.
    EXPECT_EQ(udfSkriptDatei(), udfDeklarationsSkript());
}

TEST(UdfDeclaration, LibraryExportsExactlyTheDeclaredFunctions)
{
    void *bibliothek = dlopen(BOVARO_UDF_BUILT, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(bibliothek, nullptr) << dlerror();
    std::set<std::string> deklariert;
    for (const udf::Deklaration &d : udf::kDeklarationen) {
        deklariert.insert(std::string(d.name));
        EXPECT_NE(dlsym(bibliothek, std::string(d.name).c_str()), nullptr) << d.name;
    }
    EXPECT_EQ(deklariert.size(), udf::kDeklarationen.size());
    // Nothing else leaks: not the codecs, not the debug log, not the C++ library's templates.
    EXPECT_EQ(
        dlsym(bibliothek, "_Z9EncodeLOMSt17basic_string_viewIcSt11char_traitsIcEERl"), nullptr);
    dlclose(bibliothek);

    QProcess nm;
    nm.start(QStringLiteral("nm"),
        {QStringLiteral("-D"), QStringLiteral("--defined-only"),
            QStringLiteral(BOVARO_UDF_BUILT)});
    ASSERT_TRUE(nm.waitForFinished(60000));
    std::set<std::string> exportiert;
    for (const QString &zeile : QString::fromLatin1(nm.readAllStandardOutput()).split('\n')) {
        const QStringList teile = zeile.split(' ', Qt::SkipEmptyParts);
        if (teile.size() == 3)
            exportiert.insert(teile[2].toStdString());
    }
    EXPECT_EQ(exportiert, deklariert);
}
