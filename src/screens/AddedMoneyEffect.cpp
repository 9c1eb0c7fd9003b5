/*
 * Runs a pool of reusable coins: Play launches the free ones and counts the rest as waiting, and
 * each landing raises the event before waiting coins are tried again. Update makes the same
 * attempt every frame, which covers coins that came free without landing.
 */
#include "screens/AddedMoneyEffect.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "screens/Money2D.h"

void AddedMoneyEffect::SetMoneyTemplate(engine::Template moneyTemplate) {
    _moneyTemplate = std::move(moneyTemplate);
    // The template and Awake may come in either order; whichever is second fills the pool. Once
    // filled, a new template is stored but replaces no coins.
    if (_awake && _money.empty()) SpawnMoney();
}

void AddedMoneyEffect::Awake() {
    _awake = true;
    _rect = GetComponent<engine::RectTransform>();
    if (_moneyTemplate) SpawnMoney();
}

void AddedMoneyEffect::SpawnMoney() {
    engine::Transform* parent = _rect ? &_rect->GetTransform() : &GetTransform();
    for (int i = 0; i < _amountToMoneyPool; ++i) {
        engine::GameObject& clone = GetScene().Instantiate(_moneyTemplate, parent);
        auto* coin = clone.GetComponent<Money2D>();
        if (!coin) throw std::invalid_argument("the coin template has no Money2D");
        clone.SetActive(false);
        _money.emplace_back(coin);
    }
}

Money2D* AddedMoneyEffect::GetMoney2D() {
    for (std::size_t i = 0; i < _money.size(); ++i)
        if (Money2D* coin = _money[i].Get(); coin && !coin->IsBusy()) return coin;
    return nullptr;
}

void AddedMoneyEffect::Play(int count) {
    // Coins in flight report this new count too: Play(5) followed at once by Play(3) gives eight
    // landings that each raise 3.
    _count = count;
    for (int i = 0; i < count; ++i) {
        if (Money2D* coin = GetMoney2D())
            Launch(*coin);
        else
            ++_waiting;
    }
}

void AddedMoneyEffect::Launch(Money2D& coin) {
    coin.ResetPosition();
    engine::RectTransform* target = _target ? _target.Get() : _rect.Get();
    if (!target) throw std::logic_error("the money effect has no target rectangle");
    // The flight may end after this component is gone, so the callback holds a checked reference
    // instead of a bare this.
    engine::ObjectRef<AddedMoneyEffect> self(this);
    coin.PlayEffect(*target, [self] {
        if (self) self->MoneyOnTarget();
    });
}

void AddedMoneyEffect::MoneyOnTarget() {
    EffectCompleted.Raise(_count);
    LaunchWaiting();
}

void AddedMoneyEffect::Cancel() {
    // Otherwise the next Update would relaunch the coins that Stop has just freed.
    _waiting = 0;
    for (auto& ref : _money)
        if (Money2D* coin = ref.Get(); coin && coin->IsBusy()) coin->Stop();
}

void AddedMoneyEffect::LaunchWaiting() {
    while (_waiting > 0) {
        Money2D* coin = GetMoney2D();
        if (!coin) return;
        --_waiting;
        Launch(*coin);
    }
}

void AddedMoneyEffect::Update() {
    // Coins whose flight a screen switch killed are free again.
    LaunchWaiting();
}
