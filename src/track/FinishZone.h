#pragma once
// The finish zone at the end of the road: takes over the character that crosses its line and
// plays the award scenario (goods into the gift box, three jumps, the launch up the multiplier
// tower), then multiplies the level's money and raises LevelCompleted.

#include <string>

#include "cargo/ItemTransmitter.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Life.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioSource;
}
class Box;
class CameraHendler;
class FinishLine;
class MultiplierBoardRoad;
class Player;
class PlayerWallet;

class FinishZone : public engine::Component {
public:
    // Authored settings.
    void SetFinishLine(FinishLine* finishLine);
    /// The point the character is pulled to after crossing the line.
    void SetBreakpoint(engine::Transform* breakpoint) { _breakpoint = breakpoint; }
    void SetBoardRoad(MultiplierBoardRoad* boardRoad);
    void SetAudioSource(engine::AudioSource* audioSource);
    void SetBox(Box* box);
    /// Authored setting, optional: the arch over the finish line, taken down when the award
    /// camera takes over (it would stand across the tower).
    void SetArch(engine::GameObject* arch);
    void SetClips(engine::AudioClipPtr jumpClip, engine::AudioClipPtr fallingClip,
                  engine::AudioClipPtr winClip, engine::AudioClipPtr fallenClip);

    /// Hands the zone the scene's camera rig and wallet; called right after the zone is spawned.
    void Initialize(CameraHendler& cameraHendler, PlayerWallet& wallet);

    /// Raised once at the very end of each award scenario, after the money was multiplied.
    engine::Event<> LevelCompleted;

    /// Launch power of the last character to cross the line, 0 to 50.
    int PowerForce() const { return _powerForce; }
    Player* GetPlayer() const { return _player.Get(); }
    FinishLine* GetFinishLine() const { return _finishLine.Get(); }
    engine::Transform* Breakpoint() const { return _breakpoint; }
    MultiplierBoardRoad* BoardRoad() const { return _boardRoad.Get(); }
    Box* GetBox() const { return _box.Get(); }
    float JumpSpeed() const { return _jumpSpeed; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPlayerFinished(Player& player);
    engine::Routine AwardScenario(engine::ObjectRef<Player> player);
    engine::Routine JupmAnimation(engine::ObjectRef<Player> player, engine::vec3 target);
    void ForceUP(float force);
    void Play(const engine::AudioClipPtr& clip);

    engine::ObjectRef<FinishLine> _finishLine;
    engine::Transform* _breakpoint = nullptr;  // a child of the zone
    engine::ObjectRef<MultiplierBoardRoad> _boardRoad;
    engine::ObjectRef<engine::AudioSource> _audioSource;
    engine::ObjectRef<Box> _box;
    engine::ObjectRef<engine::GameObject> _arch;
    engine::AudioClipPtr _jumpClip;
    engine::AudioClipPtr _fallingClip;
    engine::AudioClipPtr _winClip;
    engine::AudioClipPtr _fallenClip;
    float _jumpSpeed = 1.0f;
    engine::ObjectRef<Player> _player;
    int _powerForce = 0;
    ItemTransmitter _itemTransmitter;
    engine::WaitForSeconds _delayDetweenJump = engine::Wait(0.5f);
    engine::ObjectRef<CameraHendler> _cameraHendler;
    engine::ObjectRef<PlayerWallet> _playerWallet;
    engine::EventToken _finishedToken;
};
