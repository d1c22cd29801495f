#include "platform/ui/DialogOwnership.h"

#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace sonarch;

namespace {

TEST(DialogOwnership, AWindowClosedUnderItsOpenDialogGoesOnlyOnceTheDialogHasClosed) {
    DialogOwnership::install();
    QWidget main;
    main.show();
    QPointer<QDialog> window = new QDialog(&main);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    bool stayed = false;
    {
        QDialog dialog(window);
        QTimer::singleShot(0, window, [&] {
            window->close(); // deleted on close, while the dialog over it is open
            QTimer::singleShot(100, &dialog, [&] {
                stayed = window && dialog.isVisible();
                dialog.accept();
            });
        });
        dialog.exec();
        EXPECT_TRUE(stayed);
        // The dialog object outlives its exec() by a little; the window may go meanwhile.
        QTest::qWait(50);
        EXPECT_TRUE(window.isNull());
        EXPECT_EQ(dialog.parentWidget(), &main);
    }
}

TEST(DialogOwnership, TheOwnerOfANewDialogIsTheNearestShownWindow) {
    QWidget main;
    main.show();
    QDialog hidden(&main);
    QWidget inside(&hidden);
    EXPECT_EQ(DialogOwnership::ownerFor(&inside), &main);
    hidden.show();
    EXPECT_EQ(DialogOwnership::ownerFor(&inside), &hidden);
    main.hide();
    hidden.hide();
    EXPECT_EQ(DialogOwnership::ownerFor(&inside), &inside); // nothing shown: as asked
}

} // namespace
