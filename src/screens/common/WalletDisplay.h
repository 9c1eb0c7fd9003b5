#pragma once
// The balance label: follows the wallet's balance while enabled, as a plain whole number.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Life.h"
#include "engine/ui/Text.h"
#include "flow/PlayerWallet.h"

class WalletDisplay : public engine::Component {
public:
    // Authored settings.
    void SetAmountMoney(engine::Text& label) { _amountMoney = &label; }
    /// The scene's wallet; the display listens to it from when it is enabled.
    void SetPlayerWallet(PlayerWallet* wallet);

    void Initializer(PlayerWallet& playerWallet);

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnAmountMoneyChanged(int amount);
    void Listen();

    engine::ObjectRef<engine::Text> _amountMoney;
    engine::ObjectRef<PlayerWallet> _playerWallet;
    engine::EventToken _subscription;
};
