/*
 * Stacks cloned boards at even steps and reuses them as the target climbs, lifting the lowest to
 * the top instead of cloning more. Awake makes the colour source that Start needs to build the
 * stack. From then on FixedUpdate follows the target, and between BeginFlight and ActivateBoard it
 * also sounds the floor notes. GetMultiplier and ActivateConfetti act on the board that
 * ActivateBoard chose, so they must come after it.
 */
#include "track/MultiplierBoardRoad.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "track/MultiplierBoard.h"

MultiplierBoardRoad::MultiplierBoardRoad()
    : _startAmountBoard(30), _scaleOffset(2), _colorChangeStep(10) {}

void MultiplierBoardRoad::SetTarget(engine::Transform* target) {
    _target.Reset(target ? &target->GetGameObject() : nullptr);
}

void MultiplierBoardRoad::SetFloorSounds(engine::AudioSource* source,
                                         std::vector<engine::AudioClipPtr> notes) {
    _floorSource.Reset(source);
    _floorNotes = std::move(notes);
}

void MultiplierBoardRoad::BeginFlight() {
    _flying = true;
    _floorsSounded = 0;
    engine::GameObject* target = _target.Get();
    const float y = target ? target->GetTransform().Position().y : 0.0f;
    // Rounded down, so the floor the character starts on counts as passed: from height 3 with a
    // step of 2 it is floor 1, and the first note waits for height 4.
    _lastFloor = static_cast<int>(std::floor(y / static_cast<float>(_scaleOffset)));
}

void MultiplierBoardRoad::Awake() {
    _colorsChanger.emplace(GetScene().GetRandom());
}

void MultiplierBoardRoad::Start() {
    _nextColor = _colorsChanger->GetColor(engine::Color(0, 0, 1, 1), 3);
    GenerationBoard(_startAmountBoard);
    // With 30 boards the middle is index 15, at local height 30; its world height becomes the
    // first threshold for lifting a board.
    const std::size_t middle = _multiplierBoards.size() / 2;
    if (middle < _multiplierBoards.size())
        _centerRoad = _multiplierBoards[middle]->GetTransform().Position().y;
}

void MultiplierBoardRoad::GenerationBoard(int count) {
    if (!_multiplierBoard)
        throw std::invalid_argument("multiplier tower '" + GetGameObject().Name() +
                                    "' has no board template");
    for (int i = 0; i < count; ++i) {
        engine::GameObject& clone = GetScene().Instantiate(_multiplierBoard);
        auto* board = clone.GetComponent<MultiplierBoard>();
        if (!board) {
            GetScene().Destroy(clone);
            throw std::invalid_argument("board template '" + _multiplierBoard.Name() +
                                        "' has no MultiplierBoard at its root");
        }
        SetBoardSettings(*board);
        _multiplierBoards.push_back(board);
    }
}

void MultiplierBoardRoad::SetBoardSettings(MultiplierBoard& board) {
    board.SetPosition(engine::vec3(0, static_cast<float>(_height * _scaleOffset), 0));
    board.SetColor(_nextColor);
    board.SetDisplayMultiplier(_nextMultiplier);
    board.GetTransform().SetParent(&GetTransform(), false);
    // The next values are worked out only after this board has taken its own, so the first board
    // gets height 0 and 0x, and the one at index 15 gets height 30 and about 1.5x. A lifted board
    // draws from the same running values.
    _nextColor = _colorsChanger->GetColor(_nextColor, _colorChangeStep);
    _nextMultiplier += 0.1f;
    _height += 1;
}

void MultiplierBoardRoad::FixedUpdate() {
    engine::GameObject* target = _target.Get();
    if (!target || _multiplierBoards.empty()) return;
    if (_flying) {
        // One note a step at most, for the highest floor reached so far.
        const int floor = static_cast<int>(
            std::floor(target->GetTransform().Position().y / static_cast<float>(_scaleOffset)));
        if (floor > _lastFloor) {
            _lastFloor = floor;
            if (engine::AudioSource* source = _floorSource.Get(); source && !_floorNotes.empty())
                // The notes climb with the character; above the last one it keeps ringing.
                source->PlayOneShot(_floorNotes[std::min(static_cast<std::size_t>(_floorsSounded),
                                                         _floorNotes.size() - 1)],
                                    0.7f);
            // Counts notes, not floors: rising from floor 3 to 6 in one step adds one, so the tune
            // skips no note.
            ++_floorsSounded;
        }
    }
    if (target->GetTransform().Position().y < _centerRoad) return;
    MultiplierBoard* lowest = _multiplierBoards.front();
    SetBoardSettings(*lowest);
    // The list must stay in height order, because ActivateBoard searches it from the lowest up.
    _multiplierBoards.erase(_multiplierBoards.begin());
    _multiplierBoards.push_back(lowest);
    _centerRoad += static_cast<float>(_scaleOffset);
}

void MultiplierBoardRoad::ActivateBoard(float positionY) {
    if (_multiplierBoards.empty())
        throw std::logic_error("multiplier tower '" + GetGameObject().Name() + "' has no boards");
    _flying = false;
    const int count = static_cast<int>(_multiplierBoards.size());
    int index = count / 2;
    auto localHeight = [this](int i) {
        return _multiplierBoards[static_cast<std::size_t>(i)]->GetTransform().LocalPosition().y;
    };
    // Below the middle board the search finds a match at the middle at the latest; otherwise the
    // middle itself is the starting point. With boards at 0, 2, 4 and so on, a height of 9 finds
    // index 5 at height 10, and two down is index 3 at height 6.
    if (localHeight(index) > positionY) {
        for (int i = 0; i < count; ++i) {
            if (localHeight(i) >= positionY) {
                index = i;
                break;
            }
        }
    }
    index -= 2;
    // Near the bottom there may be no board two below, so the lowest is taken.
    if (index < 0) index = 0;
    MultiplierBoard* board = _multiplierBoards[static_cast<std::size_t>(index)];
    _currentBoard.Reset(board);
    board->ActivatePlace();
}

MultiplierBoard& MultiplierBoardRoad::RequireCurrent() const {
    MultiplierBoard* board = _currentBoard.Get();
    if (!board)
        throw std::logic_error("multiplier tower '" + GetGameObject().Name() +
                               "' has no chosen board");
    return *board;
}

float MultiplierBoardRoad::GetMultiplier() const {
    return RequireCurrent().MultiplierValue();
}

void MultiplierBoardRoad::ActivateConfetti() {
    RequireCurrent().ActivateConfetti();
}
