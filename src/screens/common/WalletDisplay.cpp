/*
 * Ties a label to a wallet's change event through a single subscription that is taken on enable
 * and dropped on disable. Every change of wallet goes through Listen, so the label follows one
 * wallet at a time.
 */
#include "screens/common/WalletDisplay.h"

#include <string>

#include "engine/ui/Text.h"
#include "flow/PlayerWallet.h"

void WalletDisplay::SetPlayerWallet(PlayerWallet* wallet) {
    _playerWallet.Reset(wallet);
    // While disabled, the wallet is only stored and OnEnable subscribes later. A null wallet ends
    // the current subscription.
    if (_subscription.Valid() || IsActiveAndEnabled()) Listen();
}

void WalletDisplay::Initializer(PlayerWallet& playerWallet) {
    // Listening to a wallet other than the authored one moves the subscription along with it.
    SetPlayerWallet(&playerWallet);
}

void WalletDisplay::OnEnable() {
    Listen();
}

void WalletDisplay::OnDisable() {
    _subscription.Remove();
}

void WalletDisplay::Listen() {
    // Removed first, so listening again never leaves two callbacks.
    _subscription.Remove();
    if (PlayerWallet* wallet = _playerWallet.Get())
        _subscription =
            wallet->AmountMoneyChanged.Add([this](int amount) { OnAmountMoneyChanged(amount); });
}

void WalletDisplay::OnAmountMoneyChanged(int amount) {
    if (engine::Text* label = _amountMoney.Get()) label->SetText(std::to_string(amount));
}
