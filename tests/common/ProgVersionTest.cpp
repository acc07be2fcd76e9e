/*
 * Checks that the three version texts agree and that IstAdmin reports whether a folder can be
 * written.
 */
#include <common/ProgVersion.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(ProgVersion, ThreeFormsAgree)
{
    EXPECT_EQ(GetProgVersion(), "4.0.0");
    EXPECT_EQ(GetProgVersionKurz(), "4.0");
    EXPECT_EQ(GetProgVersionNum(), "4000000");
    EXPECT_EQ(GetProgVersionNum().size(), 7u);
    // rfind with start position 0 looks at the beginning alone, so the short form must be a prefix
    // of the long one.
    EXPECT_EQ(GetProgVersion().rfind(GetProgVersionKurz(), 0), 0u);
}

TEST(ProgVersion, AdminMeansTheProgramFolderIsWritable)
{
    QTemporaryDir dir;
    const std::string ordner = dir.path().toStdString();
    EXPECT_TRUE(IstAdmin(ordner));
    EXPECT_FALSE(IstAdmin(ordner + "/fehlt"));
    EXPECT_FALSE(IstAdmin(""));
    if (geteuid() != 0) {
        // root may write everywhere; for everyone else a read-only folder means no update.
        chmod(ordner.c_str(), 0555);
        EXPECT_FALSE(IstAdmin(ordner));
        chmod(ordner.c_str(), 0755);
    }
}
