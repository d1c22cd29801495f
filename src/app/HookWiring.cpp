/*
 * Checks that the callback tables of the program's parts are filled in. tables() takes a snapshot
 * of which hooks are assigned, faults() compares it with the list of hooks allowed to be empty,
 * and verify() joins the two and either ends the process or logs a warning. Since it is a
 * snapshot, verify() has to run after the last hook is assigned; a hook filled later would be
 * reported as empty.
 */
#include "app/HookWiring.h"

#include "app/AlarmClock.h"
#include "app/DisplayModes.h"
#include "app/HelpMenus.h"
#include "app/KeyShortcuts.h"
#include "app/SetupDialogModel.h"
#include "app/Sonarch.h"
#include "cd/CdAudio.h"
#include "cd/CdModes.h"
#include "cd/CdRipPipeline.h"
#include "database/DatabaseView.h"
#include "encoding/ConvertFromFile.h"
#include "encoding/DeviceEncoding.h"
#include "encoding/EncoderModes.h"
#include "encoding/WmEncoding.h"
#include "encoding/WmEncodingJobs.h"
#include "jukebox/Jukebox.h"
#include "jukebox/PlayerControl.h"
#include "jukebox/ToneControl.h"
#include "songinfo/InfoPages.h"
#include "songinfo/InfoViewer.h"

#include <QtGlobal>

#include <cstdlib>

namespace sonarch {

namespace {

// A string_view need not end in a zero character, so its length is passed along.
QString text(std::string_view view) {
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

} // namespace

const std::vector<DeliberatelyEmptyHook>& HookWiring::deliberatelyEmpty() {
    // Steps of work still open elsewhere, named by the work that fills them.
    static const std::vector<DeliberatelyEmptyHook> list = {};
    return list;
}

// Each row pairs a table name with its hook states. The name must match the one used in a
// DeliberatelyEmptyHook entry, because faults() finds exceptions by comparing both strings.
std::vector<HookTableState> HookWiring::tables(Sonarch& app) {
    std::vector<HookTableState> out = {
        {"SubsystemHooks", app.hooks().hookStates()},
        {"JukeboxHooks", app.jukebox().hooks().hookStates()},
        {"PlayerHooks", app.player().hooks().hookStates()},
        {"DatabaseHooks", app.database().hooks().hookStates()},
        {"SetupHooks", app.setup().hooks().hookStates()},
        {"CdReaderHooks", app.setup().reader().hookStates()},
        {"KeyShortcuts::Hooks", app.keys().hooks().hookStates()},
        {"AlarmClock::Hooks", app.alarm().hooks().hookStates()},
        {"DisplayModes::Frame", app.displayModes().frame().hookStates()},
        {"InfoViewer::Hooks", app.infoViewer().hooks().hookStates()},
        {"InfoPages::Hooks", app.infoPages().hooks().hookStates()},
        {"EncoderModeHooks", app.encoderModes().hooks().hookStates()},
        {"WmEncodingJobs::Hooks", app.wmEncoding().jobs().hooks().hookStates()},
        {"ConvertFromFile::Hooks", app.wmEncoding().convert().hooks().hookStates()},
        {"DeviceEncoding::Hooks", app.wmEncoding().device().hooks().hookStates()},
        // Single hooks kept as members of their class.
        {"HelpMenus",
         {{"WebConnect", bool(app.help().WebConnect)}, {"OpenHelpPage", bool(app.help().OpenHelpPage)}}},
        {"ToneControl", {{"SaveMixer", bool(app.tone().SaveMixer)}}},
    };
    // CdAudio is looked up among the application's child objects, since it may not have been
    // created yet.
    if (auto* cd = app.findChild<CdAudio*>()) {
        out.push_back({"CdModeHooks", cd->modes().hooks().hookStates()});
    } else {
        // A missing CdAudio is entered as a table with one unassigned hook, so the ordinary check
        // reports "CdAudio.install is not assigned" instead of passing over the CD hooks.
        out.push_back({"CdAudio", {{"install", false}}});
    }
    return out;
}

// Works on plain data without the application, so a test can pass its own tables and list. Faults
// come out in table order, followed by the stale list entries.
QStringList HookWiring::faults(const std::vector<HookTableState>& tables,
                               const std::vector<DeliberatelyEmptyHook>& deliberate) {
    QStringList out;
    const auto listed = [&deliberate](std::string_view table, std::string_view hook) {
        for (const DeliberatelyEmptyHook& d : deliberate)
            if (d.table == table && d.hook == hook)
                return true;
        return false;
    };
    for (const HookTableState& table : tables) {
        for (const HookState& hook : table.hooks) {
            const QString name = text(table.table) + QLatin1Char('.') + text(hook.name);
            // The two flags give four cases, and only those where they agree are faults:
            // unassigned and not listed, or assigned and listed.
            const bool empty = listed(table.table, hook.name);
            if (!hook.assigned && !empty)
                out << name + QStringLiteral(" is not assigned");
            else if (hook.assigned && empty)
                out << name + QStringLiteral(" is assigned but listed as deliberately empty");
        }
    }
    // A listed hook that no table has is a stale entry (renamed or removed hook).
    for (const DeliberatelyEmptyHook& d : deliberate) {
        // The search covers all tables, because a listed entry is stale only when no table
        // contains the pair of names.
        bool found = false;
        for (const HookTableState& table : tables)
            for (const HookState& hook : table.hooks)
                found = found || (table.table == d.table && hook.name == d.hook);
        if (!found)
            out << text(d.table) + QLatin1Char('.') + text(d.hook) +
                       QStringLiteral(" is listed as deliberately empty but no table has it");
    }
    return out;
}

QStringList HookWiring::verify(Sonarch& app) {
    const QStringList found = faults(tables(app));
    if (found.isEmpty())
        return found;
    const QByteArray message = "Hook wiring incomplete:\n  " + found.join(QStringLiteral("\n  ")).toUtf8();
#ifdef NDEBUG
    // A variable that is set but empty counts as not set here, so it needs some value to make a
    // release build strict.
    const bool strict = !qEnvironmentVariableIsEmpty("SONARCH_STRICT_HOOKS");
#else
    const bool strict = true;
#endif
    // qFatal does not return, so the faults reach the caller only when the check is not strict.
    // The text goes through "%s" so that a percent sign in it is not read as a format.
    if (strict)
        qFatal("%s", message.constData());
    qWarning("%s", message.constData());
    return found;
}

} // namespace sonarch
