#pragma once

#include <QCheckBox>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace sonarch::test {

// Ticks MP3 File Info's three update options as wanted, by clicking the boxes that differ.
inline void setUpdateOptions(QWidget* dialog, bool incorrect, bool missing, bool fileId) {
    const bool wanted[] = {incorrect, missing, fileId};
    for (int i = 0; i < 3; ++i) {
        auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("chkUpdateOptions_%1").arg(i));
        ASSERT_NE(box, nullptr);
        if (box->isChecked() != wanted[i])
            QTest::mouseClick(box, Qt::LeftButton);
    }
}

} // namespace sonarch::test
