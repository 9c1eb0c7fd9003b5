/*
 * Bundles three interfaces as plain pointers, so the object can be copied cheaply. It owns none of
 * them, and they must outlive each copy. The constructor takes references, which is why the
 * getters dereference without a null check.
 */
#pragma once
// The informants the screens read, handed over by the game's start-up.

class ILevelsInformant;
class IBalanceInformant;
class ITouchHandler;

class UIInputData {
public:
    UIInputData(ILevelsInformant& levelsInformant, IBalanceInformant& balanceInformant,
                ITouchHandler& firstTapHandler)
        : _levelsInformant(&levelsInformant),
          _balanceInformant(&balanceInformant),
          _firstTapHandler(&firstTapHandler) {}

    ILevelsInformant& LevelsInformant() const { return *_levelsInformant; }
    IBalanceInformant& BalanceInformant() const { return *_balanceInformant; }
    ITouchHandler& FirstTapHandler() const { return *_firstTapHandler; }

private:
    ILevelsInformant* _levelsInformant;
    IBalanceInformant* _balanceInformant;
    ITouchHandler* _firstTapHandler;
};
