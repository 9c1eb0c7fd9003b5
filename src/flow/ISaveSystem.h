#pragma once
// Role: stores and restores the SaveData record.

#include "flow/SaveData.h"

class ISaveSystem {
public:
    virtual ~ISaveSystem() = default;
    virtual void Save(const SaveData& data) = 0;
    virtual SaveData Load() = 0;
};
