/*
 * Builds the game's UI tree under one canvas and returns a Screens record that refers to its
 * pieces. BuildScreens runs the helpers in turn; each creates its objects in the scene, notes them
 * in the shared record and wires them together through setters. Later steps read what earlier ones
 * noted: the coin effect needs the wallet's coin, and the sounds and the UIManager need the
 * finished screens, so the order of the calls matters. The small builders at the top hold the
 * layout, press and text conventions the rest relies on. The functions at the end answer questions
 * about the result.
 */
#include "screens/BuildScreens.h"

#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "flow/PlayerWallet.h"
#include "screens/ButtonSound.h"
#include "screens/common/AnalyticsButton.h"
#include "screens/common/ControlHeader.h"
#include "screens/common/LevelHeader.h"
#include "screens/common/PopUpButton.h"
#include "screens/common/RewardDisplay.h"
#include "screens/common/ShopButton.h"
#include "screens/common/SoundButton.h"
#include "screens/common/VibrationButton.h"
#include "screens/common/WalletDisplay.h"
#include "screens/lose/LevelFailedTitle.h"
#include "screens/lose/RestartButton.h"
#include "screens/win/LevelCompletedTitle.h"
#include "screens/win/NextButton.h"

using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;
using engine::TextAlignment;
using engine::Transform;
using engine::vec2;
namespace ui = engine::ui;

namespace {

const Color White(1, 1, 1, 1);
const Color Gold(1.0f, 0.84f, 0.2f, 1);
// An alpha of 0.6 lets 40% of the street's brightness through.
const Color BackdropColor(0, 0, 0, 0.6f);
const Color ButtonFace(1.0f, 0.55f, 0.12f, 1);  // white captions read on it

// The anchor is a single point of the parent, given in fractions of its size, so the size delta is
// the element's full size. The position runs from that point to the pivot with y upwards, which is
// why elements hung from the top have negative y.
RectTransform& Element(engine::Scene& scene, const std::string& name, Transform& parent,
                       vec2 anchor, vec2 pivot, vec2 size, vec2 position) {
    RectTransform& rt = ui::CreateElement(scene, name, parent);
    rt.SetAnchor(anchor).SetPivot(pivot).SetSizeDelta(size).SetAnchoredPosition(position);
    return rt;
}

// Fills the parent and follows its size, so whole screens and button captions need no measurements
// of their own.
RectTransform& Stretched(engine::Scene& scene, const std::string& name, Transform& parent) {
    RectTransform& rt = ui::CreateElement(scene, name, parent);
    rt.Stretch();
    return rt;
}

Text& Label(engine::Scene& scene, const std::string& name, Transform& parent, vec2 anchor,
            vec2 size, vec2 position, std::string text, float fontSize, Color color = White) {
    // The pivot is fixed at the centre, so the position places the middle of the label, not a
    // corner.
    RectTransform& rt = Element(scene, name, parent, anchor, {0.5f, 0.5f}, size, position);
    return rt.GetGameObject().AddComponent<Text>(std::move(text), color, fontSize);
}

/// A caption drawn straight over the street (no panel behind it) reads by the world labels' rim.
Text& OverWorld(Text& text) {
    text.SetOutline(ui::WorldLabelOutline);
    return text;
}

Image& Picture(GameObject& o, std::string sprite, Color color = White, bool catches = false) {
    Image& image = o.AddComponent<Image>(std::move(sprite), color);
    // Pictures let presses through unless asked to catch them; otherwise a decoration lying over a
    // button or the touch surface would swallow its taps.
    image.SetRaycastTarget(catches);
    return image;
}

/// The screens' titles read in one style, whatever case their texts are written in.
Text& Title(Text& text) {
    text.SetCase(engine::TextCase::TitleCase);
    return OverWorld(text);
}

/// An end screen's dimming of the street: nothing of the world's labels shows through it.
void Backdrop(GameObject& screen) {
    // The dimming also catches presses, so a tap beside the end screen's button stops here and
    // does not reach the touch surface, which is built earlier and lies beneath.
    Picture(screen, "", BackdropColor, true).SetCoversWorld(true);
}

/// The centre of a button that is fully shown and can be pressed.
std::optional<vec2> PressableAt(const PopUpButton* button, vec2 screen) {
    // The whole hierarchy is checked because a button can be active itself while the screen
    // holding it is switched off.
    if (!button || !button->GetGameObject().ActiveInHierarchy()) return std::nullopt;
    const Button* widget = button->GetButton();
    if (!widget || !widget->Interactable()) return std::nullopt;
    // The threshold is a little under full size: a scale of 0.95 is refused, 0.995 is accepted, so
    // the last sliver of the animation or a rounding remainder does not hide the button.
    if (button->GetTransform().LocalScale().x < 0.99f) return std::nullopt;  // still popping up
    auto* rect = button->GetGameObject().GetComponent<RectTransform>();
    if (!rect) return std::nullopt;
    return rect->ScreenRect(screen).Center();
}

/// A button with its picture and a caption filling it.
GameObject& ButtonObject(engine::Scene& scene, const std::string& name, Transform& parent,
                         vec2 anchor, vec2 size, vec2 position, const std::string& sprite,
                         const std::string& caption) {
    RectTransform& rt = Element(scene, name, parent, anchor, {0.5f, 0.5f}, size, position);
    GameObject& o = rt.GetGameObject();
    // The picture has to catch presses, as it is the area by which the button is hit.
    Picture(o, sprite, ButtonFace, true);
    o.AddComponent<Button>();
    // An empty caption means the caller adds its own text, as the switches do because they need a
    // reference to it and a smaller font.
    if (!caption.empty()) {
        RectTransform& c = Stretched(scene, name + "Caption", rt.GetTransform());
        c.GetGameObject().AddComponent<Text>(caption, White, 56);
    }
    return o;
}

}  // namespace

// The recipe for one pooled coin, run by AddedMoneyEffect, which expects an active object with a
// Money2D on it.
engine::Template MoneyTemplate() {
    return engine::Template("Money2D", [](engine::Scene& scene, Transform* parent) -> GameObject& {
        GameObject& o = parent ? ui::CreateElement(scene, "Coin", *parent).GetGameObject()
                               : scene.CreateObject("Coin");
        // An object made without a parent comes from the scene and may have no RectTransform,
        // which the size on the next line needs.
        if (!o.GetComponent<RectTransform>()) o.AddComponent<RectTransform>();
        o.GetComponent<RectTransform>()->SetSizeDelta({64, 64});
        // Coins fly across the whole screen, so they must not take presses meant for what lies
        // under them.
        Picture(o, "coin", White, false);
        o.AddComponent<Money2D>();
        return o;
    });
}

namespace {

/// The main menu's balance: a panel with the coin the money flies to and the amount.
void BuildWallet(engine::Scene& scene, Transform& menu, Screens& s, PlayerWallet* playerWallet) {
    // Anchor and pivot are both the top right corner, so the panel keeps 24 units from the top and
    // right edges on any screen shape.
    RectTransform& wallet = Element(scene, "Wallet", menu, {1, 1}, {1, 1}, {260, 80}, {-24, -24});
    Picture(wallet.GetGameObject(), "rounded", Color(0, 0, 0, 0.35f));
    s.walletDisplay = &wallet.GetGameObject().AddComponent<WalletDisplay>();
    // Noted in the record because BuildMoneyEffect later makes this icon the coins' destination.
    s.moneyTarget =
        &Element(scene, "CoinIcon", wallet.GetTransform(), {0, 0.5f}, {0, 0.5f}, {64, 64}, {8, 0});
    Picture(s.moneyTarget->GetGameObject(), "coin");
    // The panel is 260 wide and the label's middle lies 35 right of its centre, so the label spans
    // 80 to 250 from the left edge. That clears the coin, which ends at 8 + 64 = 72, and leaves 10
    // on the right.
    s.balanceLabel =
        &Label(scene, "Amount", wallet.GetTransform(), {0.5f, 0.5f}, {170, 80}, {35, 0}, "0", 48);
    // Right alignment keeps the last digit in place while the amount grows to the left.
    s.balanceLabel->SetAlignment(TextAlignment::MiddleRight);
    s.walletDisplay->SetAmountMoney(*s.balanceLabel);
    s.walletDisplay->SetPlayerWallet(playerWallet);
}

/// The shop button with the notice it shows when pressed.
void BuildShopButton(engine::Scene& scene, Transform& menu, Screens& s, const std::string& notice) {
    // The position is that of the centre, so half the size is added to the margin: 24 + 75 puts
    // the left edge 24 from the screen's edge.
    GameObject& shop = ButtonObject(scene, "ShopButton", menu, {0, 1}, {150, 150},
                                    {24 + 75, -24 - 75}, "button", "Shop");
    s.shopButton = &shop.AddComponent<ShopButton>();
    // The notice is wider than the button, so it is shifted right by 75. Its centre lies 99 + 75 =
    // 174 from the screen's left edge and its own left edge at 174 - 150 = 24, in line with the
    // button and not cut off.
    s.shopNotice = &OverWorld(Label(scene, "TextSoon", shop.GetTransform(), {0.5f, 0}, {300, 60},
                                    {75, -40}, notice, 34, Gold));
    // Hidden from the start, so that it appears only when the shop button shows it.
    s.shopNotice->GetGameObject().SetActive(false);
    s.shopButton->SetTextSoon(*s.shopNotice);
}

/// The level's name at the top and the steering hint at the bottom.
void BuildHeaders(engine::Scene& scene, Transform& menu, Screens& s, const std::string& hintText) {
    RectTransform& header =
        Element(scene, "LevelHeader", menu, {0.5f, 1}, {0.5f, 1}, {560, 110}, {0, -200});
    s.levelHeaderText = &Title(header.GetGameObject().AddComponent<Text>("Level 1", White, 80));
    s.levelHeader = &header.GetGameObject().AddComponent<LevelHeader>();
    s.levelHeader->SetHeader(*s.levelHeaderText);

    // The hand and the text are children of one element that carries the ControlHeader, so
    // showing, hiding or moving that element takes both along.
    RectTransform& hint =
        Element(scene, "ControlHint", menu, {0.5f, 0}, {0.5f, 0.5f}, {600, 200}, {0, 320});
    RectTransform& hand = Element(scene, "Hand", hint.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                  {160, 160}, {0, 20});
    Picture(hand.GetGameObject(), "hand");
    OverWorld(Label(scene, "HintText", hint.GetTransform(), {0.5f, 0}, {600, 70}, {0, -40},
                    hintText, 40));
    s.controlHeader = &hint.GetGameObject().AddComponent<ControlHeader>();
}

/// The sound switch, under the balance.
void BuildSoundButton(engine::Scene& scene, Transform& menu, Screens& s,
                      const ScreensSettings& settings) {
    // The top edge lies 116 below the screen's top. The wallet ends at 24 + 80 = 104, which leaves
    // a gap of 12.
    GameObject& sound = ButtonObject(scene, "SoundButton", menu, {1, 1}, {190, 72},
                                     {-24 - 95, -116 - 36}, "button", "");
    RectTransform& soundCaption = Stretched(scene, "SoundButtonCaption", sound.GetTransform());
    s.soundCaption =
        &soundCaption.GetGameObject().AddComponent<Text>(SoundButton::OnText, White, 34);
    s.soundButton = &sound.AddComponent<SoundButton>();
    s.soundButton->SetCaption(*s.soundCaption);
    // The directory is optional; without one the switch is simply not given a place for its
    // setting.
    if (settings.settingsDirectory)
        s.soundButton->SetSettingsDirectory(*settings.settingsDirectory);

    // The vibration switch under it, right-aligned with it.
    GameObject& vibration = ButtonObject(scene, "VibrationButton", sound.GetTransform(), {1, 0},
                                         {230, 72}, {-115, -36 - 12}, "button", "");
    // The vibration switch hangs from the sound button's lower right corner: with its centre 115
    // to the left, half its width, the right edges meet, and the extra 12 downwards is the gap.
    // Being a child, it is shown and hidden with the sound button.
    RectTransform& vibrationCaption =
        Stretched(scene, "VibrationButtonCaption", vibration.GetTransform());
    s.vibrationButton = &vibration.AddComponent<VibrationButton>();
    s.vibrationButton->SetCaption(
        vibrationCaption.GetGameObject().AddComponent<Text>(VibrationButton::OnText, White, 30));
    if (settings.settingsDirectory)
        s.vibrationButton->SetSettingsDirectory(*settings.settingsDirectory);

    // Without the analytics switch its button and caption stay unset in the record, which
    // AnalyticsSwitched relies on. Whatever every build needs must be added above this return.
    if (!settings.analyticsSwitch) return;
    // Beside the sound switch, on its left, and part of it: the menu shows and hides them
    // together.
    GameObject& analytics = ButtonObject(scene, "AnalyticsButton", sound.GetTransform(), {0, 0.5f},
                                         {250, 72}, {-125 - 12, 0}, "button", "");
    // The button's centre lies 125 + 12 to the left of the sound button's left edge, so a gap of
    // 12 separates the two.
    RectTransform& caption = Stretched(scene, "AnalyticsButtonCaption", analytics.GetTransform());
    s.analyticsCaption =
        &caption.GetGameObject().AddComponent<Text>(AnalyticsButton::OnText, White, 30);
    s.analyticsButton = &analytics.AddComponent<AnalyticsButton>();
    s.analyticsButton->SetCaption(*s.analyticsCaption);
    if (settings.settingsDirectory)
        s.analyticsButton->SetSettingsDirectory(*settings.settingsDirectory);
}

// Builds the menu's parts first, since the setters at the end take references and each part must
// exist by then.
void BuildMainMenu(engine::Scene& scene, Transform& root, Screens& s,
                   const ScreensSettings& settings) {
    RectTransform& menu = Stretched(scene, "MainMenu", root);
    s.mainMenu = &menu.GetGameObject().AddComponent<MainMenu>();
    BuildWallet(scene, menu.GetTransform(), s, settings.wallet);
    BuildShopButton(scene, menu.GetTransform(), s, settings.shopNotice);
    BuildHeaders(scene, menu.GetTransform(), s, settings.controlsHint);
    BuildSoundButton(scene, menu.GetTransform(), s, settings);
    // The menu is given only the sound button; the vibration and analytics switches follow it as
    // its children.
    s.mainMenu->SetSoundButton(*s.soundButton);

    s.mainMenu->SetWalletDisplay(*s.walletDisplay);
    s.mainMenu->SetShopButton(*s.shopButton);
    s.mainMenu->SetLevelHeader(*s.levelHeader);
    s.mainMenu->SetControlHeader(*s.controlHeader);
}

// The titles share one parent that carries LevelFailedTitle, so they can be handled as a block,
// while the restart button is anchored to the bottom edge separately.
void BuildLoseScreen(engine::Scene& scene, Transform& root, Screens& s) {
    RectTransform& lose = Stretched(scene, "LoseScreen", root);
    Backdrop(lose.GetGameObject());
    s.loseScreen = &lose.GetGameObject().AddComponent<LoseScreen>();
    RectTransform& failed = Element(scene, "LevelFailedTitle", lose.GetTransform(), {0.5f, 0.5f},
                                    {0.5f, 0.5f}, {600, 300}, {0, 250});
    s.levelFailedTitle = &failed.GetGameObject().AddComponent<LevelFailedTitle>();
    // The end screens' titles sit on a thin backdrop over the street: they get the rim too.
    s.titleLevel = &Title(Label(scene, "TitleLevel", failed.GetTransform(), {0.5f, 1}, {600, 120},
                                {0, -60}, "level 1", 90));
    s.titleFailed = &Title(Label(scene, "TitleFailed", failed.GetTransform(), {0.5f, 0}, {600, 140},
                                 {0, 70}, "Failed", 110, Color(1, 0.3f, 0.25f, 1)));
    s.levelFailedTitle->SetTitles(*s.titleLevel, *s.titleFailed);
    // Low on the screen: the wreck and the character lie in the middle, below the titles.
    GameObject& restart = ButtonObject(scene, "RestartButton", lose.GetTransform(), {0.5f, 0},
                                       {380, 140}, {0, 170}, "button", "Restart");
    // With its centre 170 above the bottom edge and a height of 140, the button covers 100 to 240
    // units from the bottom.
    s.restartButton = &restart.AddComponent<RestartButton>();
    s.loseScreen->SetLevelFailedTitle(*s.levelFailedTitle);
    s.loseScreen->SetRestartButton(*s.restartButton);
}

// Laid out around the middle of the screen, from the title at the top through the reward to the
// button. Like the other screens, it is wired only after its parts exist.
void BuildWinScreen(engine::Scene& scene, Transform& root, Screens& s) {
    RectTransform& win = Stretched(scene, "WinScreen", root);
    Backdrop(win.GetGameObject());
    s.winScreen = &win.GetGameObject().AddComponent<WinScreen>();
    RectTransform& title = Element(scene, "LevelCompletedTitle", win.GetTransform(), {0.5f, 0.5f},
                                   {0.5f, 0.5f}, {640, 260}, {0, 300});
    Title(title.GetGameObject().AddComponent<Text>(LevelCompletedTitle::TitleText, Gold, 96));
    s.levelCompletedTitle = &title.GetGameObject().AddComponent<LevelCompletedTitle>();
    RectTransform& reward = Element(scene, "RewardDisplay", win.GetTransform(), {0.5f, 0.5f},
                                    {0.5f, 0.5f}, {420, 120}, {0, 20});
    Picture(reward.GetGameObject(), "rounded", Color(0, 0, 0, 0.35f));
    Picture(
        Element(scene, "RewardCoin", reward.GetTransform(), {0, 0.5f}, {0, 0.5f}, {90, 90}, {16, 0})
            .GetGameObject(),
        "coin");
    // In the 420 wide panel the coin covers 16 to 106 from the left and this label 120 to 400, so
    // the two do not overlap.
    s.rewardLabel = &Label(scene, "RewardAmount", reward.GetTransform(), {0.5f, 0.5f}, {280, 120},
                           {50, 0}, "0", 80);
    s.rewardDisplay = &reward.GetGameObject().AddComponent<RewardDisplay>();
    s.rewardDisplay->SetAmountMoney(*s.rewardLabel);
    GameObject& next = ButtonObject(scene, "NextButton", win.GetTransform(), {0.5f, 0.5f},
                                    {380, 140}, {0, -250}, "button", "Next");
    s.nextButton = &next.AddComponent<NextButton>();
    s.winScreen->SetLevelCompletedTitle(*s.levelCompletedTitle);
    s.winScreen->SetRewardDisplay(*s.rewardDisplay);
    s.winScreen->SetNextButton(*s.nextButton);
}

/// The coins spring up a little below the middle of the screen, where the cart is, and fly to
/// the coin beside the balance.
void BuildMoneyEffect(engine::Scene& scene, Transform& root, Screens& s) {
    // A child of the canvas root and not of the menu, so hiding the menu object does not hide the
    // coins with it.
    RectTransform& effect =
        Element(scene, "AddedMoneyEffect", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, -150});
    s.moneyEffect = &effect.GetGameObject().AddComponent<AddedMoneyEffect>();
    s.moneyEffect->SetMoneyTemplate(MoneyTemplate());
    // The target is the wallet's coin, so BuildMainMenu must have run before; the reference would
    // otherwise come from an unset entry.
    s.moneyEffect->SetTarget(*s.moneyTarget);
}

/// The transition cover, on top of everything; it only looks, it lets presses through.
void BuildTransitionScreen(engine::Scene& scene, Transform& root, Screens& s) {
    RectTransform& cover = Stretched(scene, "TransitionScreen", root);
    // Opaque black with no sprite, and not a press target, so an unfaded cover hides the screens
    // without blocking them.
    Image& coverImage = Picture(cover.GetGameObject(), "", Color(0, 0, 0, 1));
    s.transitionScreen = &cover.GetGameObject().AddComponent<TransitionScreen>();
    s.transitionScreen->SetImageTransition(coverImage);
}

/// Every button clicks audibly, and the tap that starts a run sounds too.
void AddButtonSounds(const Screens& s, const ScreensSettings& settings) {
    // One source on the canvas serves all these sounds. It does not sit on a button or a screen,
    // so switching a screen off does not switch off the source of the click that caused it.
    auto& uiAudio = s.canvas->GetGameObject().AddComponent<engine::AudioSource>();
    // Each listed button is dereferenced here, so the menu and both end screens must be built
    // already.
    for (GameObject* button : {&s.shopButton->GetGameObject(), &s.soundButton->GetGameObject(),
                               &s.vibrationButton->GetGameObject(),
                               &s.restartButton->GetGameObject(), &s.nextButton->GetGameObject()})
        button->AddComponent<ButtonSound>().SetSound(&uiAudio, settings.tapClip);
    s.mainMenu->SetStartSound(&uiAudio, settings.startClip);
}

}  // namespace

// Everything is created and wired between BeginBuild and EndBuild, so new screens and setters
// belong inside that pair. The returned record refers to objects that live in the scene and is of
// use only as long as they do.
Screens BuildScreens(engine::Scene& scene, const ScreensSettings& settings) {
    Screens s;
    scene.BeginBuild();
    engine::Canvas& canvas = ui::CreateCanvas(scene, "UI");
    Transform& root = canvas.GetTransform();
    s.canvas = &canvas;
    s.uiManager = &canvas.GetGameObject().AddComponent<UIManager>();

    // Touch surface: everything that no button takes.
    s.touchSurface = &Stretched(scene, "TouchSurface", root);
    // Fully transparent but still a press target. It is created before the screens, so their
    // buttons lie above it and get a press first.
    Picture(s.touchSurface->GetGameObject(), "", Color(0, 0, 0, 0), true);

    // The menu comes before the coin effect, which needs its wallet icon, and the cover comes last
    // to lie on top.
    BuildMainMenu(scene, root, s, settings);
    BuildLoseScreen(scene, root, s);
    BuildWinScreen(scene, root, s);
    BuildMoneyEffect(scene, root, s);
    BuildTransitionScreen(scene, root, s);
    AddButtonSounds(s, settings);

    // The manager gets its screens only once all of them are complete.
    s.uiManager->SetMainMenu(*s.mainMenu);
    s.uiManager->SetLoseScreen(*s.loseScreen);
    s.uiManager->SetWinScreen(*s.winScreen);
    s.uiManager->SetTransitionScreen(*s.transitionScreen);
    scene.EndBuild();
    return s;
}

// Asks for the win screen's button first and the lose screen's second. The result is empty while
// neither can be pressed, for example during a run or while the button is still growing.
std::optional<vec2> PressableEndButton(const Screens& screens, vec2 screenSize) {
    if (auto at = PressableAt(screens.nextButton, screenSize)) return at;
    return PressableAt(screens.restartButton, screenSize);
}

// Null when the UI was built without the analytics switch, so callers must check before
// subscribing. The event belongs to the button and goes with it.
engine::Event<bool>* AnalyticsSwitched(const Screens& screens) {
    return screens.analyticsButton ? &screens.analyticsButton->Switched : nullptr;
}

// Needs only the directory and no built UI, so the kept choice can be read before BuildScreens
// runs.
bool KeptAnalyticsChoice(const std::filesystem::path& directory) {
    return AnalyticsButton::KeptChoice(directory);
}
