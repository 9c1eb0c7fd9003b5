#pragma once
// What the game remembers between launches: the level to play and the money balance.

class SaveData {
public:
    SaveData(int level, int money) : _level(level), _money(money) {}

    /// Zero-based index of the level being started.
    int Level() const { return _level; }
    /// The balance.
    int Money() const { return _money; }

    bool operator==(const SaveData&) const = default;

private:
    int _level;
    int _money;
};
