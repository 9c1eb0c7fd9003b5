#pragma once
// The overlay over the level before a run: balance, level header, controls hint, shop button,
// sound switch. The first tap of a run hides all but the balance.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Life.h"
#include "screens/common/ControlHeader.h"
#include "screens/common/LevelHeader.h"
#include "screens/common/ShopButton.h"
#include "screens/common/SoundButton.h"
#include "screens/common/WalletDisplay.h"
class ITouchHandler;
class PlayerWallet;
class UIInputData;

class MainMenu : public engine::Component {
public:
    // Authored settings.
    void SetWalletDisplay(WalletDisplay& d) { _walletDisplay = &d; }
    void SetShopButton(ShopButton& b) { _shopButton = &b; }
    void SetLevelHeader(LevelHeader& h) { _levelHeader = &h; }
    void SetControlHeader(ControlHeader& h) { _controlHeader = &h; }
    void SetSoundButton(SoundButton& b) { _soundButton = &b; }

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
    ITouchHandler* _tapHandler = nullptr;
    engine::EventToken _firstTap;
};
