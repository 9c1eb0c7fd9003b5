#pragma once
// Builds the game's whole screen-space UI in code, with its authored settings: the touch
// surface, the main menu, the lose and win screens, the money fly effect and the transition
// cover, under one canvas that carries the UIManager.
//
// Drawing order, back to front: touch surface, main menu, lose screen, win screen, coins,
// transition cover. Only the buttons, the touch surface and the lose and win screens' backdrops
// catch presses; labels, icons, coins and the cover let them through.
//
// Sprites are named; the game's painters (src/content/art/Sprites) make the ones used here:
// "coin", "button", "hand", "rounded"; a nameless image is a plain rectangle.

#include <filesystem>
#include <optional>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "screens/AddedMoneyEffect.h"
#include "screens/LoseScreen.h"
#include "screens/MainMenu.h"
#include "screens/TransitionScreen.h"
#include "screens/UIManager.h"
#include "screens/WinScreen.h"

class ControlHeader;
class LevelCompletedTitle;
class LevelFailedTitle;
class LevelHeader;
class NextButton;
class PlayerWallet;
class RestartButton;
class RewardDisplay;
class ShopButton;
class SoundButton;
class VibrationButton;
class AnalyticsButton;
class WalletDisplay;

struct ScreensSettings {
    /// The scene's wallet, which the balance label listens to from the start; may be given
    /// later through UIManager::Initialize.
    PlayerWallet* wallet = nullptr;
    std::string shopNotice = "Shop coming soon";
    std::string controlsHint = "Hold and drag to steer";
    /// Played by every button when clicked; none: silent buttons.
    engine::AudioClipPtr tapClip = nullptr;
    /// Played by the first tap of a run, the one that sets the cart going; none: silent.
    engine::AudioClipPtr startClip = nullptr;
    /// Where the sound and vibration switches keep their choices; none: it lasts only this run.
    std::optional<std::filesystem::path> settingsDirectory = std::nullopt;
    /// An analytics switch beside the sound switch (for a game that uploads its reports).
    bool analyticsSwitch = false;
};

struct Screens {
    engine::Canvas* canvas = nullptr;
    UIManager* uiManager = nullptr;
    /// Full-screen, transparent, catches presses: put the TouchHandler on its object.
    engine::RectTransform* touchSurface = nullptr;
    MainMenu* mainMenu = nullptr;
    WalletDisplay* walletDisplay = nullptr;
    engine::Text* balanceLabel = nullptr;
    ShopButton* shopButton = nullptr;
    engine::Text* shopNotice = nullptr;
    LevelHeader* levelHeader = nullptr;
    engine::Text* levelHeaderText = nullptr;
    ControlHeader* controlHeader = nullptr;
    SoundButton* soundButton = nullptr;
    engine::Text* soundCaption = nullptr;
    /// Under the sound switch, inside its object: shown and hidden with it.
    VibrationButton* vibrationButton = nullptr;
    AnalyticsButton* analyticsButton = nullptr;  // none unless asked for
    engine::Text* analyticsCaption = nullptr;
    LoseScreen* loseScreen = nullptr;
    LevelFailedTitle* levelFailedTitle = nullptr;
    engine::Text* titleLevel = nullptr;
    engine::Text* titleFailed = nullptr;
    RestartButton* restartButton = nullptr;
    WinScreen* winScreen = nullptr;
    LevelCompletedTitle* levelCompletedTitle = nullptr;
    RewardDisplay* rewardDisplay = nullptr;
    engine::Text* rewardLabel = nullptr;
    NextButton* nextButton = nullptr;
    AddedMoneyEffect* moneyEffect = nullptr;
    /// Where the coins fly: the coin icon beside the balance.
    engine::RectTransform* moneyTarget = nullptr;
    TransitionScreen* transitionScreen = nullptr;
};

/// Builds the UI tree; the components' Awake runs once the whole tree exists.
Screens BuildScreens(engine::Scene& scene, const ScreensSettings& settings = {});
/// The coin template of the money fly effect: a 64-unit coin image with a Money2D.
engine::Template MoneyTemplate();
/// Where to press to leave a finished level, for a screen of `screenSize`: the centre of the
/// win screen's next button, else of the lose screen's restart button, once it is shown,
/// interactable and fully popped up; none while neither is.
std::optional<engine::vec2> PressableEndButton(const Screens& screens, engine::vec2 screenSize);

/// Raised with the player's new choice when the analytics switch is turned; none without one.
engine::Event<bool>* AnalyticsSwitched(const Screens& screens);
/// The analytics choice kept in the settings file of `directory`: on unless turned off.
bool KeptAnalyticsChoice(const std::filesystem::path& directory);
