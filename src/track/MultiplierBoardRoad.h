#pragma once
// The tower of multiplier boards in the finish zone: follows the launched character's height,
// moving its lowest board to the top whenever the character passes the middle, and picks the
// board on which the character lands.

#include <optional>
#include <string>
#include <vector>

#include "cargo/ColorsChanger.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Life.h"
#include "engine/core/Math.h"
#include "engine/core/Template.h"

class MultiplierBoard;
namespace engine {
class AudioSource;
}

class MultiplierBoardRoad : public engine::Component {
public:
    MultiplierBoardRoad();

    // Authored setting: the board template, cloned once per board.
    void SetMultiplierBoard(engine::Template board) { _multiplierBoard = std::move(board); }
    // Authored setting: the notes played, lowest first, for each floor the flying character
    // passes; floors above the last note ring the last one.
    void SetFloorSounds(engine::AudioSource* source, std::vector<engine::AudioClipPtr> notes);

    /// The character has been thrown up: from now until a board is chosen, every floor (one
    /// board's step) it rises past plays the next note.
    void BeginFlight();
    /// Floor notes played since the last BeginFlight.
    int FloorsSounded() const { return _floorsSounded; }

    /// Follows `target`'s height from the next physics step.
    void SetTarget(engine::Transform* target);
    /// Clones `count` boards, each one step above the last, with the next colour and multiplier.
    void GenerationBoard(int count);
    /// Chooses the board two below the first board at or above `positionY` (a height compared
    /// with the boards' local heights) and slides it out.
    void ActivateBoard(float positionY);
    /// The chosen board's multiplier. Throws std::logic_error before ActivateBoard.
    float GetMultiplier() const;
    /// Plays the chosen board's confetti. Throws std::logic_error before ActivateBoard.
    void ActivateConfetti();

    /// The boards, lowest first.
    const std::vector<MultiplierBoard*>& Boards() const { return _multiplierBoards; }
    MultiplierBoard* CurrentBoard() const { return _currentBoard.Get(); }
    /// The world height at which the next board moves to the top.
    float CenterRoad() const { return _centerRoad; }
    int StartAmountBoard() const { return _startAmountBoard; }

    void Awake() override;
    /// Builds the tower before its first frame.
    void Start() override;
    /// Follows the target: one board per physics step at most.
    void FixedUpdate() override;

private:
    void SetBoardSettings(MultiplierBoard& board);
    MultiplierBoard& RequireCurrent() const;

    engine::Template _multiplierBoard;
    std::optional<ColorsChanger> _colorsChanger;      // made in Awake, from the scene's random
    std::vector<MultiplierBoard*> _multiplierBoards;  // children of the tower
    engine::ObjectRef<MultiplierBoard> _currentBoard;
    engine::Color _nextColor{0, 0, 1, 1};
    float _nextMultiplier = 0;
    int _startAmountBoard;
    float _centerRoad = 0;
    int _height = 0;
    int _scaleOffset;
    float _colorChangeStep;
    engine::ObjectRef<engine::GameObject> _target;
    engine::ObjectRef<engine::AudioSource> _floorSource;
    std::vector<engine::AudioClipPtr> _floorNotes;
    bool _flying = false;
    int _lastFloor = 0;
    int _floorsSounded = 0;
};
