#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace sonarch {

class Form1;
class FrmMiniPlayer;
class Sonarch;

// Wires the skins and the mini player into the main window: the skin loaders and the mini
// player's opening as the application's hooks, the skin menus, and the player's mini hooks.
class SkinsUi : public QObject {
    Q_OBJECT
public:
    SkinsUi(Sonarch& app, Form1& window);
    ~SkinsUi() override;

    void LoadSkin();
    void LoadSkinMini();
    void ShowMiniPlayer();
    FrmMiniPlayer& miniPlayer() { return *mini_; }

    // The folder picker of both skin menus and the mini player's load-skin button: a folder, or
    // nullopt on Cancel. Tests replace it.
    static std::function<std::optional<QString>(QWidget* parent, const QString& startFolder)>& picker();

private:
    void selectSkin(bool mainSkin);

    Sonarch& app_;
    Form1& window_;
    std::unique_ptr<FrmMiniPlayer> mini_;
    bool defaultsWritten_ = false;
    bool designApplied_ = false;
};

} // namespace sonarch
