/*
 * Drives the directory dialog twice over the same ConfigOptions, finding its widgets by object
 * name and clicking them. The first round ends with OK and the second with Cancel. The second
 * round starts from what the first one stored, so the two blocks must keep their order.
 */
#include "encoding/ui/frmDirectories.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace sonarch;

TEST(frmDirectories, SampleFollowsTheBoxesOkStoresAndSelectAndDefaultsSurviveCancel) {
    ConfigOptions c;
    c.DefaultDirectory = "/home/u/My Media";
    c.FoldersFromDefaultDir = -1;
    c.UseArtistFolder = 1;
    c.UseAlbumFolder = 0;
    {
        frmDirectories dialog(c, "/opt/sonarch/");
        EXPECT_EQ(dialog.windowTitle(), "Filing System");
        EXPECT_EQ(dialog.sampleText(), "/home/u/My Media/ArtistName/SongTitle");
        dialog.findChild<QCheckBox*>("chkUseAlbum")->click();
        dialog.findChild<QRadioButton*>("optSubDir1")->click();
        EXPECT_EQ(dialog.sampleText(), "/ArtistName/AlbumTitle/SongTitle");
        dialog.findChild<QPushButton*>("cmdOK")->click();
        EXPECT_EQ(c.UseAlbumFolder, 1);
        EXPECT_EQ(c.FoldersFromDefaultDir, 0);
    }
    {
        frmDirectories dialog(c, "/opt/sonarch/");
        // A fixed answer replaces the folder picker, so the Browse click needs no user.
        dialog.pickFolder = [](const QString&) { return QString("/srv/rips"); };
        dialog.findChild<QPushButton*>("cmdBrowse")->click();
        dialog.findChild<QPushButton*>("cmdDefaults")->click();
        EXPECT_EQ(dialog.findChild<QLabel*>("txtStartupDir")->text(), "/srv/rips");
        EXPECT_EQ(dialog.sampleText(), "/srv/rips/ArtistName/AlbumTitle/SongTitle");
        dialog.findChild<QPushButton*>("cmdCancel")->click();
        EXPECT_EQ(c.DefaultDirectory, "/srv/rips");
        // The first round stored 0, so -1 here can only come from the defaults click.
        EXPECT_EQ(c.FoldersFromDefaultDir, -1);
    }
}
