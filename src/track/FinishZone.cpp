#include "track/FinishZone.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "cargo/ShopingCart.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Haptics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "flow/PlayerWallet.h"
#include "player/CameraHendler.h"
#include "player/Player.h"
#include "player/PlayerAnimator.h"
#include "player/PlayerPriceDisplay.h"
#include "track/Box.h"
#include "track/FinishLine.h"
#include "track/MultiplierBoardRoad.h"

using engine::vec3;

void FinishZone::SetFinishLine(FinishLine* finishLine) {
    const bool subscribed = _finishedToken.Valid();
    if (subscribed) _finishedToken.Remove();
    _finishLine.Reset(finishLine);
    if (subscribed && finishLine)
        _finishedToken = finishLine->Finished.Add([this](Player& p) { OnPlayerFinished(p); });
}

void FinishZone::SetBoardRoad(MultiplierBoardRoad* boardRoad) {
    _boardRoad.Reset(boardRoad);
}

void FinishZone::SetAudioSource(engine::AudioSource* audioSource) {
    _audioSource.Reset(audioSource);
}

void FinishZone::SetArch(engine::GameObject* arch) {
    _arch.Reset(arch);
}

void FinishZone::SetBox(Box* box) {
    _box.Reset(box);
}

void FinishZone::SetClips(engine::AudioClipPtr jumpClip, engine::AudioClipPtr fallingClip,
                          engine::AudioClipPtr winClip, engine::AudioClipPtr fallenClip) {
    _jumpClip = std::move(jumpClip);
    _fallingClip = std::move(fallingClip);
    _winClip = std::move(winClip);
    _fallenClip = std::move(fallenClip);
}

void FinishZone::Initialize(CameraHendler& cameraHendler, PlayerWallet& wallet) {
    _cameraHendler.Reset(&cameraHendler);
    _playerWallet.Reset(&wallet);
}

void FinishZone::OnEnable() {
    if (FinishLine* line = _finishLine.Get())
        _finishedToken = line->Finished.Add([this](Player& p) { OnPlayerFinished(p); });
}

void FinishZone::OnDisable() {
    _finishedToken.Remove();
}

void FinishZone::OnPlayerFinished(Player& player) {
    if (!_box || !_boardRoad || !_breakpoint)
        throw std::invalid_argument("finish zone '" + GetGameObject().Name() +
                                    "' needs a box, a board tower and a stopping point");
    _player.Reset(&player);
    _powerForce = std::clamp(player.PriceAllItems() / 2, 0, 50);
    player.OnFinishEntered();
    if (MultiplierBoardRoad* road = _boardRoad.Get()) road->SetTarget(&player.GetTransform());
    StartRoutine(AwardScenario(engine::ObjectRef<Player>(&player)));
}

void FinishZone::Play(const engine::AudioClipPtr& clip) {
    if (engine::AudioSource* source = _audioSource.Get()) source->PlayOneShot(clip);
}

engine::Routine FinishZone::AwardScenario(engine::ObjectRef<Player> player) {
    // The zone, the box and the tower live and die together; the character may not, since a run
    // can be replaced while its scenario plays: the scenario ends at the first wait after it.
    Box& box = *_box;
    MultiplierBoardRoad& boardRoad = *_boardRoad;
    co_await engine::EndWhenGone(player);

    // The award camera takes over; the character is pulled to the stopping point.
    if (CameraHendler* camera = _cameraHendler.Get()) camera->ChangeVirtualCamera();
    // The arch stands between the award camera and the tower: it goes as the camera turns.
    if (engine::GameObject* arch = _arch.Get()) arch->SetActive(false);
    co_await engine::tween::Move(player->GetTransform(), _breakpoint->Position(), 1.0f);

    // The goods left in the cart jump into the box.
    player->PlayerAnimator()->OnPushAnimation(false);
    co_await _itemTransmitter.MultiTransmittingCoroutine(*player->ShopingCart(), box, std::nullopt);

    // The box closes.
    co_await box.CloseCoroutine();

    // Three jumps onto the box, half a second apart.
    player->PriceDisplay()->Hide();
    player->ShopingCart()->Hide();
    const vec3 target = box.GetTransform().Position() + vec3(0, 2, 0);
    engine::tween::LocalRotate(*player->Body(), engine::EulerToQuat(vec3(0, -180, 0)), 0.5f);
    for (int jump = 0; jump < 3; ++jump) {
        co_await JupmAnimation(player, target);
        co_await _delayDetweenJump;
    }

    // The box starts to open.
    co_await box.OpenCoroutine();

    // Launch: the box bursts and the character is thrown up, all in this frame.
    if (CameraHendler* camera = _cameraHendler.Get()) camera->SetPhysicsUpdateMethod();
    box.ItemsExplosion(_powerForce);
    player->EnablePhysics();
    ForceUP(static_cast<float>(_powerForce));
    boardRoad.BeginFlight();
    player->PlayerAnimator()->OnFalling(true);
    Play(_fallingClip);

    // The board is chosen when the character starts to fall.
    for (;;) {
        if (player->Rigidbody()->Velocity().y < 0) {
            boardRoad.ActivateBoard(player->GetTransform().Position().y);
            break;
        }
        co_await engine::NextFrame();
    }
    co_await engine::Wait(0.5f);

    // Landing, confetti.
    player->PlayerAnimator()->OnFlatImpact(true);
    co_await engine::Wait(0.15f);
    Play(_fallenClip);
    // The landing is felt too: a firmer buzz than a hit's.
    GetScene().GetOrAddSystem<engine::Haptics>().Pulse(engine::Haptics::Short * 2);
    co_await engine::Wait(2.5f);
    boardRoad.ActivateConfetti();
    Play(_winClip);
    co_await engine::Wait(2.5f);

    // The level's money times the board's multiplier, then the level is done.
    if (PlayerWallet* wallet = _playerWallet.Get())
        wallet->MultiplyMoney(boardRoad.GetMultiplier());
    LevelCompleted.Raise();
}

engine::Routine FinishZone::JupmAnimation(engine::ObjectRef<Player> player, vec3 target) {
    PlayerAnimator* animator = player->PlayerAnimator();
    animator->OnJumping(false);
    animator->OnGrounded(false);
    engine::tween::Jump(player->GetTransform(), target, 4.0f, 1, _jumpSpeed);
    animator->OnJumping(true);
    Play(_jumpClip);
    co_await engine::Wait(_jumpSpeed - 0.5f);
    if (!player) co_return;
    animator->OnGrounded(true);
    animator->OnJumping(false);
}

void FinishZone::ForceUP(float force) {
    if (Player* player = _player.Get())
        player->Rigidbody()->AddImpulse(GetTransform().Up() * force);
}
