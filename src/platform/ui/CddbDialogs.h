#pragma once

#include "platform/CDDBControl.h"

#include <optional>

class QWidget;

namespace sonarch {

// The lookup client's own dialogs, all modal over parent.
class CddbDialogs {
public:
    // "CddbMatchChooser": one row per candidate; the chosen one, or none on Cancel. forFile: the
    // candidates may hold an MP3 file (one or more), else they are the discs of the CD in the drive.
    static std::optional<CDDBControl::CddbDisc> chooseMatch(const QVector<CDDBControl::CddbDisc>& matches,
                                                            QWidget* parent, bool forFile = false);
    // "CddbDiscDialog": the disc with each track's title, artist and notes; mode 0 and 1 show it,
    // 2 edits it.
    // Answers CDDBControl::kDiscEdited when an edit was saved (disc then holds it), else 0.
    static int showDisc(CDDBControl::CddbDisc& disc, int mode, QWidget* parent);
    // "CddbOptionsDialog": server, port, protocol, offline mode, timeout and proxy; the cache
    // folder is shown only.
    // The password box starts empty; left empty it keeps the password as it was. Cancel leaves
    // options as they were.
    static void editOptions(CDDBControl::CddbOptions& options, QWidget* parent);
    // The about box and the sender's e-mail address, through the prompter.
    static void about();
    static void editUserInfo(CDDBControl::UserInfo& info);
};

} // namespace sonarch
