#include "platform/CaseInsensitivePath.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using sonarch::CaseInsensitiveFolder;
using sonarch::CaseInsensitivePath;

// Names found whatever their case, with and without stems that narrow what one listing keeps,
// including names of non-ASCII letters and a name outside the stems.
TEST(CaseInsensitiveFolder, FindsNamesInAnyCaseWithOneListingForAllOfThem) {
    const QString folder = sonarch::test::freshFolder(QStringLiteral("names"));
    for (const char* name :
         {"Song.mp3", "SONG.tb", "Ärger.RTF", "Album.JPG", "song.KAK", "SONG.kak", "Other.spd"})
        QFile(folder + QLatin1Char('/') + QString::fromUtf8(name)).open(QIODevice::WriteOnly);
    QDir(folder).mkdir(QStringLiteral("Sub"));
    struct Case {
        const char* name;
        const char* onDisk; // nullptr: none
    } cases[] = {
        {"Song.MP3", "Song.mp3"},   {"song.tb", "SONG.tb"},   {"ÄRGER.rtf", "Ärger.RTF"},
        {"album.jpg", "Album.JPG"}, {"Song.kak", "SONG.kak"}, // of two, the lower name
        {"Song.SPD", nullptr},      {"sub", "Sub"},           {"other.SPD", "Other.spd"},
    };
    for (const QStringList& stems :
         {QStringList{}, QStringList{QStringLiteral("Song"), QStringLiteral("ärger"), QStringLiteral("Album"),
                                     QStringLiteral("Sub")}}) {
        SCOPED_TRACE(stems.join(QLatin1Char(',')).toStdString());
        const CaseInsensitiveFolder names(folder, stems);
        const int before = CaseInsensitivePath::listingsMade();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            bool found = false;
            const QString path = names.resolve(QString::fromUtf8(c.name), &found);
            EXPECT_EQ(found, c.onDisk != nullptr);
            EXPECT_EQ(path, folder + QLatin1Char('/') + QString::fromUtf8(c.onDisk ? c.onDisk : c.name));
        }
        // "other.SPD" begins with none of the stems: its own listing.
        EXPECT_EQ(CaseInsensitivePath::listingsMade() - before, stems.isEmpty() ? 1 : 2);
    }
}
