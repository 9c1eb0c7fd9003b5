#pragma once
// The money fly effect: a pool of coins that burst out and fly to the balance; each coin that
// lands raises EffectCompleted with the count of the latest Play.
//
// The pool holds 40 coins. A Play that needs more coins than are free keeps the surplus waiting
// and launches it as coins come free (on landing, or when a screen switch killed their flight),
// so no earned coin is dropped.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Life.h"
#include "engine/core/Template.h"
#include "engine/ui/RectTransform.h"
#include "screens/Money2D.h"

class AddedMoneyEffect : public engine::Component {
public:
    static constexpr int AmountToMoneyPool = 40;

    /// Raised once for every coin that lands, with the count of the latest Play.
    engine::Event<int> EffectCompleted;

    // Authored settings. The coin template builds an active object with a Money2D on it.
    void SetMoneyTemplate(engine::Template moneyTemplate);
    void SetTarget(engine::RectTransform& target) { _target = &target; }

    /// Sets the count every landing coin reports and launches `count` coins.
    void Play(int count);

    int Count() const { return _count; }
    /// Coins still waiting for a free one to launch.
    int Waiting() const { return _waiting; }
    /// Drops every coin still in the air or waiting for a free one, without a landing: their
    /// money belonged to a run that is over. Called when the player they were earned by goes.
    void Cancel();
    const std::vector<engine::ObjectRef<Money2D>>& Pool() const { return _money; }

    void Awake() override;
    void Update() override;

private:
    void SpawnMoney();
    Money2D* GetMoney2D();
    void MoneyOnTarget();
    void Launch(Money2D& coin);
    void LaunchWaiting();

    engine::Template _moneyTemplate;
    engine::ObjectRef<engine::RectTransform> _target;
    const int _amountToMoneyPool = AmountToMoneyPool;
    engine::ObjectRef<engine::RectTransform> _rect;
    std::vector<engine::ObjectRef<Money2D>> _money;
    int _count = 0;
    int _waiting = 0;
    bool _awake = false;
};
