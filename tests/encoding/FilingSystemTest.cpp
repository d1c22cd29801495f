/*
 * Checks on a real, freshly made folder how output folders are created from the options, and on
 * plain strings how names are made fit for a path.
 */
#include "encoding/FilingSystem.h"

#include "support/TestEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace sonarch;

TEST(FilingSystem, ArtistAndAlbumFoldersWithTheNamesCleaned) {
    ConfigOptions c;
    c.DefaultDirectory = test::freshFolder("music");
    c.FoldersFromDefaultDir = -1;
    c.UseArtistFolder = 1;
    c.UseAlbumFolder = 1;
    // These are variables because the call rewrites them in place. In "Back: In Black." the colon
    // and the full stop each become one space, which gives two spaces in the middle and one at the
    // end.
    QString artist = "AC/DC", album = "Back: In Black.";
    const QString path = FilingSystem::CreateDirectory(c, "/opt/sonarch/", artist, album);
    EXPECT_EQ(artist, "AC DC");
    EXPECT_EQ(album, "Back  In Black ");
    EXPECT_EQ(path, c.DefaultDirectory + "/AC DC/Back  In Black /");
    EXPECT_TRUE(QDir(path).exists());

    c.UseArtistFolder = 0; // only the album folder, right under the base
    // Assigned again because the call above changed both variables.
    artist = "Band", album = "Live";
    EXPECT_EQ(FilingSystem::CreateDirectory(c, "/opt/sonarch/", artist, album),
              c.DefaultDirectory + "/Live/");
    EXPECT_FALSE(QDir(c.DefaultDirectory + "/Band").exists());
}

TEST(FilingSystem, CleanNameAndSample) {
    // A replaced character leaves one space behind and is not dropped, so the length stays the
    // same.
    EXPECT_EQ(FilingSystem::cleanName("a.b|c^d/e\\f&g:h!i*j;k\u00A3l(m?n$o)p<q%r_s>t-u+v=w,x\"y"),
              "a b c d e f g h i j k l m n o p q r s t u v w x y");
    EXPECT_EQ(FilingSystem::cleanName("Caf\u00E9 'Ok'"), "Caf\u00E9 'Ok'");
    EXPECT_EQ(FilingSystem::samplePath(true, true, true, "/home/u/My Media", "/opt/s/"),
              "/home/u/My Media/ArtistName/AlbumTitle/SongTitle");
    // With the first two flags off, the base folder and the artist part are both gone, but the
    // leading slash stays.
    EXPECT_EQ(FilingSystem::samplePath(false, false, true, "/home/u/My Media", "/opt/s/"),
              "/AlbumTitle/SongTitle");
}
