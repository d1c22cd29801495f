// Opening a queue entry finds the song and every file that belongs to it whatever their case, and
// looks through the song's folder once for all of them.
#include "PlayerFixture.h"

#include "jukebox/FolderBrowser.h"
#include "jukebox/Jukebox.h"
#include "jukebox/ToneControl.h"
#include "platform/CaseInsensitivePath.h"
#include "songinfo/InfoPages.h"

#include <QImage>
#include <QTextDocument>

namespace sonarch::test {
namespace {

class SongFilesTest : public PlayerFixture {
protected:
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(songs + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void picture(const QString& name) {
        QImage image(200, 150, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(songs + QLatin1Char('/') + name, "JPG"));
    }
};

TEST_F(SongFilesTest, PlayFindsEveryCompanionInAnyCaseWithOneLookThroughTheFolder) {
    // Among other songs, as a real folder has them.
    for (int i = 0; i < 200; ++i)
        write(QStringLiteral("Other %1.mp3").arg(i), {});
    mp3(QStringLiteral("Tune"), 1.0, QStringLiteral("Tagged Title")); // Tune.mp3; the queue asks for .MP3
    write(QStringLiteral("TUNE.tb"), " 80 \r\n 30 \r\n");
    write(QStringLiteral("tune.Spd"), " 90 \r\n");
    write(QStringLiteral("Tune.kak"), " 100 , 42 , 0 , 0 ,");
    write(QStringLiteral("tune.RTF"), "{\\rtf1\\ansi The song's own page\\par}");
    picture(QStringLiteral("tUNE.Jpg"));
    enqueue({QStringLiteral("Tune")});

    const int listingsBefore = CaseInsensitivePath::listingsMade();
    pressPlay();
    ASSERT_TRUE(waitPlaying());
    EXPECT_EQ(CaseInsensitivePath::listingsMade() - listingsBefore, 1);

    EXPECT_EQ(app.details().title(), QStringLiteral("Tagged Title"));
    // The tone file's levels, where the knobs stand.
    using Knob = ToneControl::Knob;
    EXPECT_EQ(ToneControl::levelForTop(Knob::Treble, app.tone().trebleTop()), 80);
    EXPECT_EQ(ToneControl::levelForTop(Knob::Bass, app.tone().bassTop()), 30);
    EXPECT_EQ(state().player.PlaySpeed, 90);
    EXPECT_TRUE(state().karaoke.KaraokeOn);
    EXPECT_EQ(state().karaoke.KaraokeTextPos.value(1), 42);
    EXPECT_TRUE(app.infoPages().document().toPlainText().contains(QStringLiteral("The song's own page")));
    EXPECT_EQ(app.jukebox().browser().photoPicture(), songs + QStringLiteral("/tUNE.Jpg"));
    player().StopAll();

    // A file renamed between two openings is found by the next one.
    QFile::remove(songs + QStringLiteral("/Tune.kak"));
    write(QStringLiteral("tune.KAK"), " 100 , 7 , 0 , 0 ,");
    pressPlay();
    ASSERT_TRUE(waitPlaying());
    EXPECT_EQ(state().karaoke.KaraokeTextPos.value(1), 7);
    player().StopAll();
}

} // namespace
} // namespace sonarch::test
