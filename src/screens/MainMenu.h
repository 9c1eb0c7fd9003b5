#pragma once
// The overlay over the level before a run: balance, level header, controls hint, shop button,
// sound switch. The first tap of a run hides all but the balance.

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Life.h"

namespace engine {
class AudioSource;
}

class ControlHeader;
class ITouchHandler;
class LevelHeader;
class PlayerWallet;
class ShopButton;
class SoundButton;
class UIInputData;
class WalletDisplay;

class MainMenu : public engine::Component {
public:
    // Authored settings.
    void SetWalletDisplay(WalletDisplay& d);
    void SetShopButton(ShopButton& b);
    void SetLevelHeader(LevelHeader& h);
    void SetControlHeader(ControlHeader& h);
    void SetSoundButton(SoundButton& b);
    /// The sound of the first tap, the one that starts the run; none: silent.
    void SetStartSound(engine::AudioSource* source, engine::AudioClipPtr clip);

    void Initializer(PlayerWallet& playerWallet, const UIInputData& inputData);
    void Show();
    void Hide();

    void OnDestroy() override;

private:
    void OnFirstTap();

    engine::ObjectRef<WalletDisplay> _walletDisplay;
    engine::ObjectRef<ShopButton> _shopButton;
    engine::ObjectRef<LevelHeader> _levelHeader;
    engine::ObjectRef<ControlHeader> _controlHeader;
    engine::ObjectRef<SoundButton> _soundButton;
    engine::ObjectRef<engine::AudioSource> _startSource;
    engine::AudioClipPtr _startClip;
    ITouchHandler* _tapHandler = nullptr;
    engine::EventToken _firstTap;
};
