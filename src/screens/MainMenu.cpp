/*
 * Shows and hides the pre-run overlay and ties it to the touch handler: Initializer hands the
 * wallet and level data to the parts and subscribes to the handler's FirstTouch, which plays the
 * start sound and hides the menu. Parts that were not set are skipped.
 */
#include "screens/MainMenu.h"

#include "engine/audio/AudioSource.h"
#include "flow/ITouchHandler.h"
#include "screens/UIInputData.h"
#include "screens/common/ControlHeader.h"
#include "screens/common/LevelHeader.h"
#include "screens/common/ShopButton.h"
#include "screens/common/SoundButton.h"
#include "screens/common/WalletDisplay.h"

void MainMenu::SetWalletDisplay(WalletDisplay& d) {
    _walletDisplay = &d;
}
void MainMenu::SetShopButton(ShopButton& b) {
    _shopButton = &b;
}
void MainMenu::SetLevelHeader(LevelHeader& h) {
    _levelHeader = &h;
}
void MainMenu::SetControlHeader(ControlHeader& h) {
    _controlHeader = &h;
}
void MainMenu::SetSoundButton(SoundButton& b) {
    _soundButton = &b;
}

void MainMenu::Initializer(PlayerWallet& playerWallet, const UIInputData& inputData) {
    // The sound button gets no call here; this class only shows and hides it.
    if (_walletDisplay) _walletDisplay->Initializer(playerWallet);
    if (_shopButton) _shopButton->Initialize();
    if (_levelHeader) _levelHeader->Initialize(inputData.LevelsInformant());
    if (_controlHeader) _controlHeader->Initialize();
    // The previous handler's subscription goes before the new one is made, so a second Initializer
    // leaves one tap listener.
    _firstTap.Remove();
    _tapHandler = &inputData.FirstTapHandler();
    _firstTap = _tapHandler->FirstTouch.Add([this] { OnFirstTap(); });
}

void MainMenu::SetStartSound(engine::AudioSource* source, engine::AudioClipPtr clip) {
    _startSource.Reset(source);
    _startClip = std::move(clip);
}

void MainMenu::OnFirstTap() {
    // The sound needs both a live source and a clip; the menu hides either way.
    if (engine::AudioSource* source = _startSource.Get(); source && _startClip)
        source->PlayOneShot(_startClip);
    Hide();
}

// The wallet display is left out here and in Show, so the balance stays visible during a run. The
// tap subscription also stays, ready for the next FirstTouch.
void MainMenu::Hide() {
    if (_shopButton) _shopButton->Hide();
    if (_levelHeader) _levelHeader->Hide();
    if (_controlHeader) _controlHeader->Hide();
    if (_soundButton) _soundButton->Hide();
}

void MainMenu::Show() {
    if (_shopButton) _shopButton->Show();
    if (_levelHeader) _levelHeader->Show();
    if (_controlHeader) _controlHeader->Show();
    if (_soundButton) _soundButton->Show();
}

void MainMenu::OnDestroy() {
    _firstTap.Remove();
    _tapHandler = nullptr;
}
