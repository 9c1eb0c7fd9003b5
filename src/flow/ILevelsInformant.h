#pragma once
// Role: tells which level is being played.

class ILevelsInformant {
public:
    virtual ~ILevelsInformant() = default;
    /// The zero-based index of the current level.
    virtual int CurrentLevelID() const = 0;
};
