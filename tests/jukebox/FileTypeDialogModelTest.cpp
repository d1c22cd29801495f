/*
 * Drives the play file type dialog's model with no window, on a bare ProgramState. Load copies the
 * configured type and the auto-change flag into the model, the setters change only the model, and
 * OK writes both back while Cancel drops them. The chosen name outlives a Load that matches no
 * option, so the order of calls on one model matters.
 */
#include "jukebox/FileTypeDialogModel.h"

#include <gtest/gtest.h>

namespace sonarch {
namespace {

TEST(FileTypeDialogModel, OpeningPreselectsTheOptionOfTheCurrentTypeInAnyCase) {
    struct Case {
        const char* playFileType;
        int option;
        const char* chosen;
    };
    const Case cases[] = {
        {"*.SA", 24, "SA"},  {"*.DWD", 23, "DWD"}, {"*.RA", 22, "RA"}, // present though never shown
        {"*.mp3", 4, "MP3"}, {"*.ASX", -1, ""},                        // no option: nothing selected
    };
    for (const Case& c : cases) {
        // A new model for each case: on a shared one the name MP3 would survive into the *.ASX
        // case, which expects an empty name.
        ProgramState state;
        state.config.PlayFileType = QString::fromUtf8(c.playFileType);
        FileTypeDialogModel model(state);
        model.Load();
        EXPECT_EQ(model.selectedIndex(), c.option) << c.playFileType;
        EXPECT_EQ(model.chosenTypeName(), QString::fromUtf8(c.chosen)) << c.playFileType;
    }
}

TEST(FileTypeDialogModel, DescriptionIsTheLastRowStartingWithTheChosenName) {
    ProgramState state;
    FileTypeDialogModel model(state);
    model.selectOption(23); // DWD has two rows; the later wins
    EXPECT_EQ(model.description(), QStringLiteral("Diamondware Digitized"));
    // The leading blank comes from dropping four characters, which fits a three-letter name and a
    // separator; here the fourth is the G of MPEG.
    model.selectOption(10); // MPE has no row of its own: MPEG's, from its fifth character
    EXPECT_EQ(model.description(), QStringLiteral(" Mpeg Audio Layer 1"));
    model.selectOption(4);
    EXPECT_EQ(model.description(), QStringLiteral("Mpeg Audio Layer 3"));
}

TEST(FileTypeDialogModel, OkStoresTheChoiceAndTheCheckBoxCancelStoresNothing) {
    ProgramState state;
    state.config.PlayFileType = QStringLiteral("*.mp3");
    state.config.AutoDetectFileType = 1;
    FileTypeDialogModel model(state);

    model.Load();
    model.setAutoChange(false);
    model.Cancel();
    EXPECT_EQ(state.config.PlayFileType, QStringLiteral("*.mp3"));
    EXPECT_EQ(state.config.AutoDetectFileType, 1);

    // Loading again must bring the flag back from the configuration, not from the box unticked
    // before Cancel.
    model.Load();
    EXPECT_TRUE(model.autoChange());
    model.setAutoChange(false);
    model.OK(); // no click: the lower-case type becomes the option's caption
    EXPECT_EQ(state.config.PlayFileType, QStringLiteral("*.MP3"));
    EXPECT_EQ(state.config.AutoDetectFileType, 0);

    model.Load();
    model.selectOption(1);
    model.OK();
    EXPECT_EQ(state.config.PlayFileType, QStringLiteral("*.WAV"));
}

TEST(FileTypeDialogModel, OkWithoutASelectedOptionKeepsTheTypeAndTheEarlierChoiceStays) {
    ProgramState state;
    state.config.PlayFileType = QStringLiteral("*.MP3");
    FileTypeDialogModel model(state);
    model.Load();
    model.Cancel();

    // The type changes behind the model's back to one without an option, so OK has no caption to
    // store.
    state.config.PlayFileType = QStringLiteral("*.ASX");
    model.Load();
    EXPECT_EQ(model.selectedIndex(), -1);
    EXPECT_EQ(model.chosenTypeName(), QStringLiteral("MP3")); // kept for the whole run
    model.OK();
    EXPECT_EQ(state.config.PlayFileType, QStringLiteral("*.ASX"));
}

} // namespace
} // namespace sonarch
